#pragma once

#include <string>

#include "app/GameSession.h"

namespace Quillfen::App {

// Options shared by every command.
struct CommandContext {
    std::string dataDir;
    std::string resourcesDir;
    bool debug = false;
    std::string country;  // the mobile network's country, which a desktop does not have
    int audioRate = 0;     // audio device sample rate; 0 keeps the default
    int audioBuffer = 0;   // audio device buffer in frames; 0 keeps the default
    std::string onlineUrl;  // quillfen-service address; empty: the setting, else in-process
    std::string clock;     // the device clock's override for testers ("+1d", "2026-12-31 23:59")
    std::string euRegion;  // the EU-region check's answer for testers ("eu", "non-eu", ...)
    GameSession::Options session;  // `quillfen` with no command
};

// Applies the shared options (data folder, resources, debug switch, country, audio device) before a
// command runs.
void ApplyCommonOptions(const CommandContext& context);

}  // namespace Quillfen::App
