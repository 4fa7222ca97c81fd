#include "app/Startup.h"

#include "app/CommandLine.h"
#include "app/Program.h"
#include "dialogs/Info.h"
#include "palette/ToolForm.h"
#include "platform/DisplayCheck.h"
#include "platform/InstanceAddress.h"
#include "platform/InstanceChannel.h"
#include "platform/InstanceLock.h"
#include "platform/ProgramFolder.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace markora {

namespace {

void Print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

QString LockPath() {
    return InstanceLock::SessionPath(QLatin1String(kInstanceLockName));
}

} // namespace

StartPlan PlanStart(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = ParseCommandLine(arguments);
    switch (line.Action) {
    case StartAction::ShowHelp:
        Print(stdout,
              CommandLineHelp(HelpFolderOf(ProgramFolder()) + QLatin1String(kHelpDocument)));
        return {0};
    case StartAction::ShowVersion:
        Print(stdout, QStringLiteral("Markora ") + VersionText() + u'\n');
        return {0};
    case StartAction::Fail:
        Print(stderr, line.Error + u'\n');
        return {kExitUsage};
    case StartAction::Toggle:
        switch (SendCommand(ChannelPathFor(LockPath()), RemoteCommand::Toggle)) {
        case SendResult::Taken:
            return {0};
        case SendResult::NoAnswer:
            Print(stderr, QStringLiteral("markora: the running Markora did not answer.\n"));
            return {1};
        case SendResult::NoListener:
            break; // none runs: this one starts, frozen
        }
        break;
    case StartAction::Run:
        break;
    }
    const QString problem = DisplayProblem(ProbeDisplays());
    if (!problem.isEmpty()) {
        Print(stderr, problem + u'\n');
        return {kExitNoDisplay};
    }
    return {std::nullopt, line.Action == StartAction::Toggle};
}

int HandToStartingInstance(const QString& lockPath) {
    // An instance whose lock sits in a folder others may enter never listens
    // (ListenForCommands): waiting for it would only delay the same message.
    QString why;
    if (!IsPrivateFolder(QFileInfo(lockPath).absolutePath(), why)) {
        Print(stderr, QStringLiteral("markora: a Markora runs but takes no commands: ") + why +
                          QStringLiteral(".\n"));
        return 1;
    }
    // An instance takes the lock before it builds its windows and listens
    // after; a key pressed twice quickly lands in between.
    const QString socket = ChannelPathFor(lockPath);
    for (int waited = 0; waited < 10000; waited += 100) {
        switch (SendCommand(socket, RemoteCommand::Toggle)) {
        case SendResult::Taken:
            return 0;
        case SendResult::NoAnswer:
            Print(stderr, QStringLiteral("markora: the running Markora did not answer.\n"));
            return 1;
        case SendResult::NoListener:
            QThread::msleep(100);
            break;
        }
    }
    Print(stderr, QStringLiteral("markora: a Markora runs but takes no commands.\n"));
    return 1;
}

std::unique_ptr<CommandListener> ListenForCommands(const QString& lockPath, TToolForm& tool) {
    // Told once, by the instance: a --toggle start finds the same folder by
    // the same rules and has nobody to tell.
    const RuntimeFolderChoice runtime = ChooseRuntimeFolder();
    for (const std::string& refused : runtime.Refused)
        Print(stderr, QStringLiteral("markora: not used as the runtime folder: ") +
                          QString::fromLocal8Bit(refused.c_str()) + u'\n');
    if (!runtime.Refused.empty() && !runtime.Folder.empty())
        Print(stderr, QStringLiteral("markora: the lock and the --toggle socket are in ") +
                          QString::fromLocal8Bit(runtime.Folder.c_str()) + u'\n');
    QString why;
    if (!IsPrivateFolder(QFileInfo(lockPath).absolutePath(), why)) {
        Print(stderr,
              QStringLiteral("markora: --toggle will not reach this instance: ") + why + u'\n');
        return nullptr;
    }
    auto listener = std::make_unique<CommandListener>([&tool](RemoteCommand) {
        // From the event loop, not from inside the socket's handler.
        QTimer::singleShot(0, &tool, [&tool] { ToggleFromOutside(tool); });
    });
    if (!listener->Listen(ChannelPathFor(lockPath), why)) {
        Print(stderr,
              QStringLiteral("markora: --toggle will not reach this instance: ") + why + u'\n');
        return nullptr;
    }
    return listener;
}

void ToggleFromOutside(TToolForm& tool) {
    // F9 does nothing while one of our dialogs is open modally, nor while a Start
    // or Done is under way (the freeze waits for the screen and lets events,
    // this command among them, run meanwhile); neither does this.
    static bool busy = false;
    if (busy || QApplication::activeModalWidget()) return;
    if (tool.FirstActivation()) {
        // Settings (AutoClose among them) are read at the first activation;
        // the command waits for them.
        QTimer::singleShot(50, &tool, [&tool] { ToggleFromOutside(tool); });
        return;
    }
    if (tool.Timer1()->isActive()) {
        // A freeze about to start by itself (AutoOpen, or a --toggle start):
        // the user asked for the opposite of what comes, so it does not come.
        tool.Timer1()->stop();
        return;
    }
    busy = true;
    tool.StartFertigBtnClick();
    busy = false;
}

} // namespace markora

namespace markora {

EndOnSignals::EndOnSignals(TToolForm& tool, ProgramHost& host) : tool_(tool), host_(host) {
    connect(&watch_, &EndSignalWatch::Arrived, this, [this] { pending_ = true; });
    // No later rest to wait for: the process is gone once this returns, so the
    // settings are written now, from whatever handler is at work.
    connect(&watch_, &EndSignalWatch::EndingNow, this, [this] { End(); });
    // Emitted when an event loop is about to wait for the next event: the main
    // loop or a modal dialog's, never ProcessMessages() inside a handler, which
    // does not wait. Closing there cannot pull the pictures from under a
    // freeze that is still running.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { AtRest(); });
}

void EndOnSignals::AtRest() {
    if (!pending_) return;
    // A loop of its own that is no modal dialog's runs inside a handler at
    // work (the portal's answer awaited within the freeze): later, once it
    // returned.
    if (QThread::currentThread()->loopLevel() > 1 && !QApplication::activeModalWidget()) return;
    End();
}

void EndOnSignals::End() {
    pending_ = false;
    if (std::exchange(ended_, true)) return;
    // At a logout nobody may be there to confirm a message box; the program
    // must end all the same.
    host_.EndUnattended();
    tool_.close();
}

} // namespace markora
