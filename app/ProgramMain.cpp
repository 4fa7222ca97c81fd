// The program's entry where the whole program is one executable: every start,
// `--toggle` included, goes through the program's own command line, which
// hands that command to a running instance itself.
#include "app/Program.h"
#include "platform/LostStderr.h"

int main(int argc, char** argv) {
    // First of all: every road below may write to stderr.
    markora::KeepRunningWithoutStderr();
    return markora::RunProgram(argc, argv);
}
