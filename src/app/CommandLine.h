#pragma once

namespace Quillfen::App {

// Parses the command line, runs the chosen command and returns the process exit code:
// 0 success, 1 a file or resource that cannot be read, 2 bad input (a chart, a song, an option).
int RunCommandLine(int argc, char** argv);

}  // namespace Quillfen::App
