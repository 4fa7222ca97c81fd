#pragma once

namespace markora {

// A lost standard error (its reader gone, a closed pipe) must never end the
// program at the first line it writes there: such a write fails instead, and
// the program goes on. Where the system starts a windowed program without
// standard streams, it gets those of the console it was started from, if any,
// so that --help, --version and the error lines reach whoever typed the
// command. Called first, for the whole process. With no Qt: the entry that
// sends --toggle calls it too.
void KeepRunningWithoutStderr();

} // namespace markora
