#pragma once

#include <string>

namespace Quillfen::Platform {

// Why a sound could not be created: the bytes could not be read at all, or they were read and are
// not a playable Ogg Vorbis stream. Commands map the two to different exit codes.
struct AudioError {
    enum class Kind { None, CannotRead, CannotDecode };
    Kind Type = Kind::None;
    std::string Message;

    explicit operator bool() const { return Type != Kind::None; }
};

}  // namespace Quillfen::Platform
