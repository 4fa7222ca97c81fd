/*
 * Hands the command line to RunProgram, whose result becomes the process's exit status.
 */
#include "palette/Program.h"

int main(int argc, char** argv) {
    return markora::RunProgram(argc, argv);
}
