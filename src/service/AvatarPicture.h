#pragma once

#include <string>

#include "platform/services/PngImage.h"

namespace Quillfen::Service {

// The provider's profile picture: a symmetric 5 x 5 pattern in a colour taken from the user id,
// the same picture for the same user every time, so no picture has to be stored.
class AvatarPicture {
public:
    static constexpr int DefaultSize = 128;
    static constexpr int MaxSize = 512;
    static Platform::PngImage Generate(const std::string& userID, int size);
};

}  // namespace Quillfen::Service
