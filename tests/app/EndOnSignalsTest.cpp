#include "app/Program.h"
#include "app/Startup.h"
#include "palette/ToolForm.h"
#include "settings/SettingsVars.h"
#include "support/ToolWindowFakes.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace markora;

// SIGTERM, SIGHUP, SIGINT and SIGQUIT close the tool window through the event
// loop: never inside a handler that runs pending events while it works (the
// freeze's wait), and with the settings written as at any close, unless they
// were never read.
class EndOnSignalsTest : public QObject {
    Q_OBJECT

    QTemporaryDir config;
    QString ini;
    QStringList errors;
    std::unique_ptr<Forms> forms;

    TToolForm& Tool() { return *forms->ToolForm; }
    void Make(bool show = true) {
        Settings() = SettingsVariables{};
        ToolWindowServices services;
        services.Messages = std::make_unique<test::RecordedMessages>(errors);
        forms = CreateForms(std::move(services));
        if (show) Tool().show();
    }
    QByteArray IniText() {
        QFile f(ini);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The program's message loop until the close ends it; false when it was a
    // generous limit that ended it instead.
    bool RunUntilQuit() {
        QTimer limit;
        limit.setSingleShot(true);
        connect(&limit, &QTimer::timeout, qApp, &QCoreApplication::quit);
        limit.start(30000);
        QApplication::exec();
        return limit.isActive();
    }

  private slots:
    void initTestCase() {
        // As a terminal's foreground program has them, whatever this test's
        // starter left (a start in the background ignores SIGINT and SIGQUIT,
        // nohup SIGHUP).
        for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
            std::signal(signal, SIG_DFL);
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        ini = config.filePath(QStringLiteral("Velmonta/Markora.ini"));
    }
    void cleanup() {
        forms.reset();
        errors.clear();
        QDir(config.filePath(QStringLiteral("Velmonta"))).removeRecursively();
    }

    void closesOnceTheHandlerAtWorkIsDone_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;   // Ctrl+C in the terminal
        QTest::newRow("SIGQUIT") << SIGQUIT; // Ctrl+\ in the terminal
    }
    void closesOnceTheHandlerAtWorkIsDone() {
        QFETCH(int, signal);
        Make();
        Tool().FormActivate();
        Settings().StiftdickeMode = 4; // this run's choice
        {
            const EndOnSignals end(Tool(), *forms->Host);
            QVERIFY(end.Installed());
            QVERIFY(::raise(signal) == 0);
            // A handler that lets pending events run while it works, as the
            // freeze's wait does: the pictures it fills must not go from under it.
            for (int i = 0; i < 20; ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            QVERIFY2(Tool().isVisible(), "closed inside the handler");
            QVERIFY(!IniText().contains('='));
            QVERIFY(RunUntilQuit());
            QVERIFY2(!Tool().isVisible(), "not closed once the loop waited");
        }
        QVERIFY(IniText().contains("StiftdickeMode=4"));
        QVERIFY(errors.isEmpty());
    }

    // A signal the starter set to be ignored (nohup, a start in the background
    // from a script) stays ignored while the program runs, and after it.
    void anIgnoredSignalStaysIgnored() {
        std::signal(SIGINT, SIG_IGN);
        Make();
        Tool().FormActivate();
        {
            const EndOnSignals end(Tool(), *forms->Host);
            QVERIFY(end.Installed());
            QTimer::singleShot(0, &Tool(), [] { ::raise(SIGINT); });
            // The program's loop for a while, not ended by a quit, which
            // would close the windows itself.
            QEventLoop loop;
            QTimer::singleShot(300, &loop, &QEventLoop::quit);
            loop.exec();
            QVERIFY2(Tool().isVisible(), "closed by an ignored SIGINT");
        }
        struct sigaction now {};
        QVERIFY(::sigaction(SIGINT, nullptr, &now) == 0);
        QVERIFY(now.sa_handler == SIG_IGN);
        std::signal(SIGINT, SIG_DFL);
    }

    // The handlers that were there before are back once the program ends.
    void theHandlersBeforeAreBack() {
        Make();
        {
            const EndOnSignals end(Tool(), *forms->Host);
            struct sigaction during {};
            QVERIFY(::sigaction(SIGTERM, nullptr, &during) == 0);
            QVERIFY(during.sa_handler != SIG_DFL);
        }
        struct sigaction after {};
        QVERIFY(::sigaction(SIGTERM, nullptr, &after) == 0);
        QVERIFY(after.sa_handler == SIG_DFL);
    }

    // A loop of its own inside a handler (the portal's answer awaited within
    // the freeze) waits for events too, but is no place to close either.
    void waitsOutALoopInsideAHandler() {
        Make();
        Tool().FormActivate();
        const EndOnSignals end(Tool(), *forms->Host);
        bool closedInside = true;
        // The handler, run from the program's message loop as a click's would be.
        QTimer::singleShot(0, &Tool(), [&] {
            QEventLoop inner;
            QTimer busy; // keeps the loop going round, each round a wait
            connect(&busy, &QTimer::timeout, &inner, [] {});
            busy.start(0);
            int waits = 0;
            // Connected after the handlers' own: each wait counted here has
            // been seen by them.
            const auto counting = connect(QAbstractEventDispatcher::instance(),
                                          &QAbstractEventDispatcher::aboutToBlock, &inner, [&] {
                                              if (++waits == 1) ::raise(SIGTERM);
                                              if (waits == 20) inner.quit();
                                          });
            inner.exec();
            disconnect(counting);
            closedInside = !Tool().isVisible();
        });
        QVERIFY(RunUntilQuit());
        QVERIFY2(!closedInside, "closed inside the handler's own loop");
        QVERIFY(!Tool().isVisible());
        QVERIFY(IniText().contains("StiftdickeMode="));
    }

    // A modal dialog's loop is where the user is: the close comes there and
    // ends the dialog with the program.
    void endsFromAModalDialog() {
        Make();
        Tool().FormActivate();
        const EndOnSignals end(Tool(), *forms->Host);
        bool dialogEndedByTheClose = false;
        QTimer::singleShot(0, &Tool(), [&] {
            QDialog dialog(&Tool());
            QTimer limit;
            limit.setSingleShot(true);
            connect(&limit, &QTimer::timeout, &dialog, &QDialog::reject);
            limit.start(30000);
            QTimer::singleShot(0, &dialog, [] { ::raise(SIGHUP); });
            dialog.exec();
            dialogEndedByTheClose = limit.isActive() && !Tool().isVisible();
        });
        QVERIFY(RunUntilQuit());
        QVERIFY(dialogEndedByTheClose);
        QVERIFY(IniText().contains("StiftdickeMode="));
    }

    // A failed write cannot wait for a click on a box at a logout: it goes to
    // stderr, and the program ends.
    void aFailedWriteIsNoBox() {
        QVERIFY(QDir().mkpath(ini)); // a folder where the file belongs
        Make();
        Tool().FormActivate();
        {
            const EndOnSignals end(Tool(), *forms->Host);
            QVERIFY(::raise(SIGTERM) == 0);
            QVERIFY(RunUntilQuit());
            QVERIFY(!Tool().isVisible());
        }
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    }

    // Before the first activation nothing was read: writing the start values
    // would throw away the user's settings.
    void beforeTheSettingsWereReadNothingIsWritten() {
        QVERIFY(QDir().mkpath(QFileInfo(ini).absolutePath()));
        {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[General]\nStiftdickeMode=2\nFarbMode=13\n");
        }
        const QByteArray before = IniText();
        // The handlers are there before the window shows; the signal comes
        // before it does.
        Make(false);
        {
            const EndOnSignals end(Tool(), *forms->Host);
            QVERIFY(::raise(SIGTERM) == 0);
            QVERIFY(RunUntilQuit());
            QVERIFY(Tool().FirstActivation());
        }
        QCOMPARE(IniText(), before);
    }
};

QTEST_MAIN(EndOnSignalsTest)
#include "EndOnSignalsTest.moc"
