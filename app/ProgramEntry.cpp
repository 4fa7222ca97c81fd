#include "app/Program.h"

// The one symbol the program's shared library shows: main.cpp looks it up by
// this name once it has loaded the library.
extern "C" __attribute__((visibility("default"))) int MarkoraRunProgram(int argc, char** argv) {
    return markora::RunProgram(argc, argv);
}
