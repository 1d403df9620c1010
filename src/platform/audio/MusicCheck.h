#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/AudioError.h"

namespace Quillfen::Platform {

// Music that comes from outside the game (a download, a file named on the command line, an import)
// is decoded whole once before it is accepted: a file the player would hear cut short, or whose
// damage only shows half way through a level, is refused up front with the reason. Passing means
// the file opens, every sample it declares decodes, and seeking inside it works.
class MusicCheck {
public:
    static AudioError File(const std::filesystem::path& path);
    static AudioError Memory(std::shared_ptr<const std::string> bytes);
};

}  // namespace Quillfen::Platform
