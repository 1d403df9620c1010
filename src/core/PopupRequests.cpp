/*
 * Treats an unset opener and one that returns false alike: both log a warning and return false.
 */
#include "core/PopupRequests.h"

#include "platform/engine/Log.h"

namespace Quillfen {

bool PopupRequests::OpenByPath(const std::string& resourcePath, Platform::Node* parent) {
    if (Open && Open(resourcePath, parent)) return true;
    Platform::Log::Warning("no popup template " + resourcePath + "; nothing opened");
    return false;
}

}  // namespace Quillfen
