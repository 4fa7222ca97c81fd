#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace markora {

class TToolForm;
class CommandListener;

// What the command line and the desktop decide before the application object
// exists: --help, --version, a bad option, a --toggle the running instance
// took, or no display end the start here with ExitCode.
struct StartPlan {
    std::optional<int> ExitCode;
    bool StartFrozen = false; // --toggle with no instance running
};
StartPlan PlanStart(int argc, char** argv);

// A --toggle start that found the instance lock taken: an instance is on its
// way up. Hands the command over once it listens; the exit code.
int HandToStartingInstance(const QString& lockPath);

// The running instance's end of the channel beside the lock; null (after a
// line on stderr) where no private socket can be made, and the program runs on.
std::unique_ptr<CommandListener> ListenForCommands(const QString& lockPath, TToolForm& tool);

// Start or Done from outside, as F9 in the tool window.
void ToggleFromOutside(TToolForm& tool);

} // namespace markora
