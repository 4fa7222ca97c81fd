#include "ToolWindowFakes.h"
#include "palette/Program.h"
#include "palette/SettingsVars.h"
#include "palette/Startup.h"
#include "palette/ToolForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

using namespace markora;

// SIGTERM and SIGHUP close the tool window through the event loop: never inside
// a handler that runs pending events while it works (the freeze's wait), and
// with the settings written as at any close, unless they were never read.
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
