#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ScriptStep.h"

namespace Quillfen::App {

// Reads a UI script: one step per line, blank lines and lines starting with '#' skipped.
//   wait scene NAME [SECONDS]     wait popup NAME [SECONDS]     (10 s unless given)
//   tap NAME  |  tap NAME#N       key back|tap                   drag X1 Y1 X2 Y2 SECONDS
//   autoplay on|off               screenshot FILE                expect text "..."
//   sleep SECONDS
// Texts and file names may be quoted ("a b", with \" and \\ inside).
class ScriptParser {
public:
    static constexpr float kDefaultWait = 10.0f;

    struct Error {
        int line = 0;
        std::string message;  // "line 3: unknown step \"jump\""
    };
    struct Result {
        std::vector<ScriptStep> steps;
        std::optional<Error> error;  // the first line that cannot be read; no steps then
    };

    static Result Parse(std::string_view text);
    // Splits a line into words; false when a quote is left open.
    static bool Split(std::string_view line, std::vector<std::string>& words);
};

}  // namespace Quillfen::App
