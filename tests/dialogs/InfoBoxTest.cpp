/*
 * Checks the info box: its texts, the help document and web links it opens, the message when
 * opening fails, and how it closes or leads to the settings. Simple cases replace the box's opener
 * and error display with recorders and compare addresses. One test keeps the real opener and puts
 * a script in its place on PATH, then uses two files to see that the click returns before the
 * script ends. Modal cases queue their steps on a timer before the blocking call, and the help
 * folder and address functions are also tested on their own.
 */
#include "dialogs/InfoBox.h"
#include "controls/Buttons2.h"
#include "controls/ShadLab.h"
#include "dialogs/EinstellungenForm.h"
#include "dialogs/Info.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace markora;

namespace {

// The box with a recording opener and error display.
struct Box {
    // Built first, then given the two recorders below; until OpenUrl is replaced, a click would
    // start the real opener.
    TInfoBox info;
    QList<QUrl> opened;
    QStringList errors;
    // Read at the time of the click, so a test can change it after the box is built.
    bool openSucceeds = true;
    Box() {
        // Reports a failure at once from within the call, unlike the real opener, whose failure
        // comes only after the click has returned if the program ran and gave an error code.
        info.OpenUrl = [this](const QUrl& u, std::function<void()> failed) {
            opened << u;
            if (!openSucceeds) failed();
        };
        // Takes the message's place, so no window opens that would wait for a user.
        info.ShowError = [this](const QString& text) { errors << text; };
    }
};

} // namespace

class InfoBoxTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs once before the other tests. Without it Qt would give the test executable's name as the
    // application's name.
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Markora")); }

    void showsTitleVersionAndIcon() {
        TInfoBox info;
        QCOMPARE(info.windowTitle(), QStringLiteral("Info"));
        QCOMPARE(info.TitelLabel->Caption(), QStringLiteral("Markora"));
        QCOMPARE(info.VersionLabel->Caption(), QStringLiteral("Version 1.2.2007.04.02 (english)"));
        QVERIFY(!info.Image1->pixmap().isNull());
        QCOMPARE(info.size(), QSize(412, 547));
        QVERIFY(info.windowFlags() & Qt::WindowStaysOnTopHint);
    }

    // The recorder does not look at the disk, so the test is about the address alone. A missing
    // document would not matter here.
    void helpOpensTheDocumentBesideTheProgram() {
        Box b;
        b.info.HilfeBtn->click();
        QCOMPARE(b.opened.size(), 1);
        QCOMPARE(b.opened[0].scheme(), QStringLiteral("file"));
        QCOMPARE(b.opened[0].toLocalFile(),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/Hilfe/hilfe-en.html"));
        QVERIFY(b.errors.isEmpty());
    }

    // Encoded by hand: blank %20, "#" %23, "%" %25. Joined unescaped, "#" would
    // start a fragment and "%25" would be read as "%".
    void helpAddressKeepsUnusualFolderNames_data() {
        // In the last row the folder is really called "100%25 sure". Its percent sign becomes %25,
        // which turns "%25" into "%2525", and the blank becomes %20.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("address");
        QTest::newRow("plain") << "/opt/markora/Hilfe/"
                               << "file:///opt/markora/Hilfe/hilfe-en.html";
        QTest::newRow("blank") << "/home/an na/Markora/Hilfe/"
                               << "file:///home/an%20na/Markora/Hilfe/hilfe-en.html";
        QTest::newRow("hash") << "/tmp/C#/Hilfe/"
                              << "file:///tmp/C%23/Hilfe/hilfe-en.html";
        QTest::newRow("percent") << "/tmp/100%25 sure/Hilfe/"
                                 << "file:///tmp/100%2525%20sure/Hilfe/hilfe-en.html";
    }
    void helpAddressKeepsUnusualFolderNames() {
        QFETCH(QString, folder);
        QFETCH(QString, address);
        const QUrl url = HelpDocumentUrl(folder, QStringLiteral("hilfe-en.html"));
        QCOMPARE(url.toString(QUrl::FullyEncoded), address);
        // The way back: decoding the address must give exactly the path put in, or the browser
        // would look in another folder.
        QCOMPARE(QUrl(address).toLocalFile(), folder + QStringLiteral("hilfe-en.html"));
    }

    // Folders and files are made under a fresh temporary root; the program
    // lives in bin/.
    void helpFolderFoundInBuildTreeAndInstalledLayout_data() {
        // The folder beside the program wins if it exists, then the one under share, and with
        // neither the answer is again the one beside the program. A plain file of the right name
        // does not count as a folder.
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("expected");
        QTest::newRow("buildTree") << QStringList{"bin/Hilfe"} << QStringList{} << "bin/Hilfe/";
        QTest::newRow("installed")
            << QStringList{"share/markora/Hilfe"} << QStringList{} << "share/markora/Hilfe/";
        // an older install must not shadow the help of a freshly built program
        QTest::newRow("bothPreferBeside")
            << QStringList{"bin/Hilfe", "share/markora/Hilfe"} << QStringList{} << "bin/Hilfe/";
        // the failure message then names the place a user would look first
        QTest::newRow("neitherNamesBeside") << QStringList{} << QStringList{} << "bin/Hilfe/";
        QTest::newRow("installedIsAFile")
            << QStringList{"share/markora"} << QStringList{"share/markora/Hilfe"} << "bin/Hilfe/";
    }
    // Builds the layout for the row on disk and asks with the path of bin/. Expected values end in
    // a slash, since the document's name is simply added to the folder.
    void helpFolderFoundInBuildTreeAndInstalledLayout() {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString base = root.path() + QLatin1Char('/');
        QVERIFY(QDir().mkpath(base + QStringLiteral("bin")));
        // Folders come before files: a file such as share/markora/Hilfe can only be made once
        // share/markora is there.
        for (const QString& f : folders)
            QVERIFY(QDir().mkpath(base + f));
        for (const QString& f : files) {
            // Opening for writing is enough to create the file; it stays empty.
            QFile file(base + f);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(HelpFolderOf(base + QStringLiteral("bin/")), base + expected);
    }

    void refusedDocumentGivesTheGermanMessageOnce() {
        Box b;
        b.openSucceeds = false;
        b.info.HilfeBtn->click();
        // Exactly one message, even though the failure passes through a callback.
        QCOMPARE(b.errors.size(), 1);
        QCOMPARE(b.errors[0],
                 QStringLiteral("file://") + QCoreApplication::applicationDirPath() +
                     QStringLiteral("/Hilfe/hilfe-en.html kann nicht geöffnet werden. Sie "
                                    "benötigen einen Internet-Browser (z.B. Internet Explorer) "
                                    "um dieses Dokument anzusehen."));
    }

    // The help file is named as the user knows the folder: "file://" and the path
    // as it is, with no escapes, whatever the opener was handed.
    void failureTextNamesTheAddressAsItIs_data() {
        QTest::addColumn<QUrl>("address");
        QTest::addColumn<QString>("named");
        QTest::newRow("helpFile") << HelpDocumentUrl(QStringLiteral("/opt/markora/Hilfe/"),
                                                     QStringLiteral("hilfe-en.html"))
                                  << "file:///opt/markora/Hilfe/hilfe-en.html";
        // Blank, "#" and "%" are escaped in the address but must appear in the message as they are
        // in the folder's name.
        QTest::newRow("helpFileUnusualFolder")
            << HelpDocumentUrl(QStringLiteral("/home/an na/C#/100%/Hilfe/"),
                               QStringLiteral("hilfe-en.html"))
            << "file:///home/an na/C#/100%/Hilfe/hilfe-en.html";
        // A web address is named in full with its query, unlike the caption of a link, which
        // leaves the query out.
        QTest::newRow("webAddress")
            << InfoWebAddresses().Service << "https://www.velmonta.example/rechner/?ref=markora";
    }
    void failureTextNamesTheAddressAsItIs() {
        QFETCH(QUrl, address);
        QFETCH(QString, named);
        QCOMPARE(OpenDocumentFailureText(address),
                 named + QStringLiteral(" kann nicht geöffnet werden. Sie benötigen einen "
                                        "Internet-Browser (z.B. Internet Explorer) um dieses "
                                        "Dokument anzusehen."));
    }

    // The real opener: xdg-open as PATH finds it, or none. A fake one records its
    // arguments and waits for the test's word before it exits, so that the click
    // is seen to return while the opener still runs.
    void openerFailureReportedWithoutBlocking_data() {
        QTest::addColumn<QString>("target"); // help, product, service
        QTest::addColumn<QString>("opener"); // none, or the fake's exit code
        QTest::addColumn<bool>("reported");
        QTest::newRow("helpNoOpener") << "help"
                                      << "none" << true;
        QTest::newRow("helpOpenerExits4") << "help"
                                          << "4" << true;
        QTest::newRow("helpOpenerSucceeds") << "help"
                                            << "0" << false;
        QTest::newRow("productLinkNoOpener") << "product"
                                             << "none" << true;
        QTest::newRow("productLinkOpenerExits4") << "product"
                                                 << "4" << true;
        QTest::newRow("serviceLinkOpenerExits4") << "service"
                                                 << "4" << true;
        QTest::newRow("serviceLinkOpenerSucceeds") << "service"
                                                   << "0" << false;
    }
    // The click must return while the opener still runs, and a failure must be reported once it
    // has ended. An exit code other than 0, or no opener at all, gives one message; exit code 0
    // gives none.
    void openerFailureReportedWithoutBlocking() {
        QFETCH(QString, target);
        QFETCH(QString, opener);
        QFETCH(bool, reported);
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        // Two files join the test and the script: the script writes `args` when it starts, and
        // ends once the test has made `go`.
        const QString go = bin.filePath(QStringLiteral("go"));
        const QString args = bin.filePath(QStringLiteral("args"));
        if (opener != QLatin1String("none")) {
            QFile script(bin.filePath(QStringLiteral("xdg-open")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            // It gives up waiting after 30 s, so that a program that waits for it
            // cannot hang the test for good.
            script.write(QStringLiteral("#!/bin/sh\n"
                                        "printf '%s\\n' \"$@\" > '%1'\n"
                                        "i=0\n"
                                        "while [ ! -e '%2' ] && [ $i -lt 600 ]; do sleep 0.05; "
                                        "i=$((i+1)); done\n"
                                        "exit %3\n")
                             .arg(args, go, opener)
                             .toUtf8());
            // Closed before it is run: the text has to be on disk, and Linux refuses to execute a
            // file that is still open for writing.
            script.close();
            // Without the execute bit the search along PATH would pass the script over.
            QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));
        }
        // Kept to be put back after the click. It also stays on the end of the PATH used with the
        // fake, because the script itself needs `sleep` from there.
        const QByteArray oldPath = qgetenv("PATH");
        // The fake first on PATH; with no opener, a PATH that holds none.
        qputenv("PATH", opener == QLatin1String("none") ? bin.path().toLocal8Bit()
                                                        : bin.path().toLocal8Bit() + ':' + oldPath);

        // OpenUrl is left alone here so that the real opener runs; just the error display is
        // replaced.
        TInfoBox info;
        QStringList errors;
        info.ShowError = [&errors](const QString& text) { errors << text; };
        // The address the click should use, kept for comparing with the script's argument and with
        // the message.
        QUrl address;
        if (target == QLatin1String("help")) {
            address = HelpDocumentUrl(HelpFolder(), QStringLiteral("hilfe-en.html"));
            info.HilfeBtn->click();
        } else if (target == QLatin1String("product")) {
            address = InfoWebAddresses().Product;
            QTest::mouseClick(info.Label1, Qt::LeftButton);
        } else {
            address = InfoWebAddresses().Service;
            QTest::mouseClick(info.Label3, Qt::LeftButton);
        }
        // Put back as soon as the click has returned, as the opener has been looked up by then.
        // Later tests must not inherit the changed PATH.
        qputenv("PATH", oldPath);

        if (opener != QLatin1String("none")) {
            // Back from the click while the opener waits: nothing reported yet.
            QVERIFY(errors.isEmpty());
            // Once this file exists the script is known to be running, so the emptiness checked
            // above was not just that of an opener which had not started.
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(args), 20000);
            // Creating the file is the signal; the script looks only for its existence, not for
            // its contents.
            QFile f(go);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // The run's object goes once the opener has ended.
        QTRY_VERIFY_WITH_TIMEOUT(info.findChildren<QProcess*>().isEmpty(), 20000);
        // The script writes one line per argument, so a single line proves that the address came
        // as one argument and fully encoded.
        if (opener != QLatin1String("none")) {
            QFile f(args);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(f.readAll()),
                     address.toString(QUrl::FullyEncoded) + QLatin1Char('\n'));
        }
        const QStringList expected{OpenDocumentFailureText(address)};
        // The whole list is compared, so a message given twice fails as well as a missing one.
        QCOMPARE(errors, reported ? expected : QStringList());
        // The expected text above comes from the program's own function. This compares its start
        // with a path written out here, which also fixes the help folder as the one beside the
        // program.
        if (reported && target == QLatin1String("help"))
            QVERIFY(errors[0].startsWith(
                QStringLiteral("file://") + QCoreApplication::applicationDirPath() +
                QStringLiteral("/Hilfe/hilfe-en.html kann nicht geöffnet werden.")));
    }

    // Three clicks but two addresses: the right button must not open a link.
    void linkLabelsOpenTheirAddresses() {
        Box b;
        QTest::mouseClick(b.info.Label1, Qt::LeftButton);
        QTest::mouseClick(b.info.Label3, Qt::LeftButton);
        QTest::mouseClick(b.info.Label3, Qt::RightButton);
        QCOMPARE(b.opened, (QList<QUrl>{InfoWebAddresses().Product, InfoWebAddresses().Service}));
        QCOMPARE(b.info.Label1->Caption(), AddressCaption(InfoWebAddresses().Product));
        QCOMPARE(b.info.Label1->cursor().shape(), Qt::PointingHandCursor);
    }

    void addressCaptionDropsSchemeAndParameters_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("caption");
        QTest::newRow("withQuery") << "https://www.example.org/rechner/?ref=x"
                                   << "www.example.org/rechner";
        QTest::newRow("hostOnly") << "http://example.org/"
                                  << "example.org";
        QTest::newRow("fragment") << "https://example.org/a/b#top"
                                  << "example.org/a/b";
    }
    void addressCaptionDropsSchemeAndParameters() {
        QFETCH(QString, address);
        QFETCH(QString, caption);
        QCOMPARE(AddressCaption(QUrl(address)), caption);
    }

    void closeButtonAndEscapeCloseTheBox_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("closeButton") << false;
        QTest::newRow("escapeKey") << true;
    }
    void closeButtonAndEscapeCloseTheBox() {
        QFETCH(bool, escape);
        TInfoBox info;
        // Queued before exec(), which blocks until the box is closed; the steps then run in the
        // box's own event loop.
        QTimer::singleShot(0, &info, [&] {
            // The Close button's Escape works while the box is the active window.
            QVERIFY(QTest::qWaitForWindowActive(&info));
            // The key goes to the widget with the focus, as a real one would, or to the box itself
            // when nothing has it.
            if (escape)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                            : static_cast<QWidget*>(&info),
                                Qt::Key_Escape);
            else
                info.OkBtn->click();
        });
        // Both ways give 1. Escape must therefore act through the Close button, because QDialog's
        // own handling of the key would reject the dialog and return 0.
        QCOMPARE(info.exec(), 1);
        QVERIFY(!info.isVisible());
    }

    // Two event loops run one inside the other: exec() of the box, and within it the settings
    // dialog opened by the button. The flags are set inside and checked after both have ended.
    void settingsOpenAboveAndTheBoxStaysOpen() {
        TInfoBox info;
        TEinstellungenForm dialog;
        info.SettingsDialog = &dialog;
        bool boxOpenAfterSettings = false;
        bool bothShown = false;
        QTimer::singleShot(0, &info, [&] {
            // Queued before the button is clicked, since that click does not return until the
            // settings are closed by this inner step.
            QTimer::singleShot(0, &dialog, [&] {
                bothShown = dialog.isVisible() && info.isVisible();
                // The box stays on top of other windows, so the settings need it as their
                // transient parent to be kept above it.
                if (dialog.windowHandle())
                    QCOMPARE(dialog.windowHandle()->transientParent(), info.windowHandle());
                dialog.AbbrBtn->click();
            });
            info.EinstellBtn->click();
            // Read between closing the settings and closing the box, the one moment that shows
            // whether the box survived the settings.
            boxOpenAfterSettings = info.isVisible();
            info.OkBtn->click();
        });
        info.exec();
        QVERIFY(bothShown);
        QVERIFY(boxOpenAfterSettings);
    }
};

QTEST_MAIN(InfoBoxTest)
#include "InfoBoxTest.moc"
