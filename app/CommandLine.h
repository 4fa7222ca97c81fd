#pragma once

#include <QString>
#include <QStringList>

namespace markora {

// What the program's arguments ask for. Decided before the application object
// exists, so that --help and --version answer without a display.
enum class StartAction {
    Run,         // no options: the program as it always starts
    Toggle,      // --toggle: Start or Done in the running instance, else start frozen
    ShowHelp,    // --help: usage on standard output, exit 0
    ShowVersion, // --version: the version on standard output, exit 0
    Fail,        // an unknown option or a stray argument: Error on stderr, exit 2
};

struct CommandLine {
    StartAction Action = StartAction::Run;
    QString Error; // one line, for Fail only
};

// arguments[0] is the program's path, as in argv.
CommandLine ParseCommandLine(const QStringList& arguments);
// The usage text of --help; helpDocument is the path of the help document.
QString CommandLineHelp(const QString& helpDocument);
// The exit code of a start that ends at the command line.
inline constexpr int kExitUsage = 2;

} // namespace markora
