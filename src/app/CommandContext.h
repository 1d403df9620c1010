#pragma once

#include <string>

namespace Quillfen::App {

// Options shared by every command.
struct CommandContext {
    std::string dataDir;
    std::string resourcesDir;
    bool debug = false;
    std::string country;  // the mobile network's country, which a desktop does not have
};

// Applies the shared options (data folder, resources, debug switch, country) before a command runs.
void ApplyCommonOptions(const CommandContext& context);

}  // namespace Quillfen::App
