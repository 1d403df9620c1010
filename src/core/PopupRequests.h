#pragma once

#include <functional>
#include <string>

namespace Quillfen::Platform {
class Node;
}

namespace Quillfen {

// Opens popups by resource path for parts of the game that sit below the popup layer (start-up,
// the result screen). The popup layer sets the opener; without one, or for a path that names no
// template, nothing opens and the request is logged.
struct PopupRequests {
    using Opener = std::function<bool(const std::string& resourcePath, Platform::Node* parent)>;
    static inline Opener Open;

    // Whether a popup opened.
    static bool OpenByPath(const std::string& resourcePath, Platform::Node* parent = nullptr);
};

}  // namespace Quillfen
