#pragma once

#include "platform/EndSignals.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace markora {

class TToolForm;
class CommandListener;
class ProgramHost;

// What the command line and the desktop decide before the application object
// exists: --help, --version, a bad option, a --toggle the running instance
// took, or no display end the start here with ExitCode.
struct StartPlan {
    std::optional<int> ExitCode;
    bool StartFrozen = false; // --toggle with no instance running
};
StartPlan PlanStart(int argc, char** argv);

// The exit code of a start whose instance lock could not be opened or set.
inline constexpr int kExitLockFailed = 1;

// A --toggle start that found the instance lock taken: an instance is on its
// way up. Hands the command over once it listens; the exit code.
int HandToStartingInstance(const QString& lockPath);

// The running instance's end of the channel beside the lock; null (after a
// line on stderr) where no private socket can be made, and the program runs on.
std::unique_ptr<CommandListener> ListenForCommands(const QString& lockPath, TToolForm& tool);

// Start or Done from outside, as F9 in the tool window.
void ToggleFromOutside(TToolForm& tool);

// The signals that ask the program to end (SIGTERM at a logout or from `kill`,
// SIGHUP when the session or terminal goes, SIGINT for Ctrl+C and SIGQUIT for
// Ctrl+\ in the terminal that started it) end it as closing the tool window
// does: the settings are written and a save under way finishes or fails
// cleanly first, its temporary file gone. So does the end of the session
// where the system announces it by message. The close runs on the GUI thread
// once the program waits for events at no deeper level than a modal dialog's
// loop, never from inside a handler that is still at work (the freeze's wait, a
// save); only a system that ends the process right after telling it
// (EndSignalWatch::EndingNow) has it closed at once. One per process; made
// before the first window shows.
class EndOnSignals final : public QObject {
  public:
    EndOnSignals(TToolForm& tool, ProgramHost& host);
    // False (after a line on stderr) where the signals could not be caught;
    // they then end the program as they do by default.
    bool Installed() const { return watch_.Installed(); }

  private:
    void AtRest();
    void End();

    TToolForm& tool_;
    ProgramHost& host_;
    EndSignalWatch watch_;
    bool pending_ = false;
    bool ended_ = false;
};

} // namespace markora
