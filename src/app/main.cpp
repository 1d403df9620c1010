/*
 * Hands the process arguments to RunCommandLine and returns its exit code.
 */
#include "app/CommandLine.h"

int main(int argc, char** argv) {
    return Quillfen::App::RunCommandLine(argc, argv);
}
