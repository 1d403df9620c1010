#pragma once

#include <string>

#include "ui/ScriptLocalization.h"

namespace Quillfen {

// The words of the loading screens, in the player's language.
struct LoadingTexts {
    static std::string Loading() { return ScriptLocalization::LOADING(); }
    static std::string Cancel() { return ScriptLocalization::Get("LOADING_CANCEL"); }
    static std::string Failed() { return ScriptLocalization::Get("LOADING_FAILED"); }
    static std::string Reload() { return ScriptLocalization::Get("LOADING_RETRY"); }
    static std::string Back() { return ScriptLocalization::Get("LOADING_HOME"); }
};

}  // namespace Quillfen
