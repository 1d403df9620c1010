#pragma once

#include <string>

namespace Quillfen {

// The words of the loading screens, in one place until they come from the translations.
struct LoadingTexts {
    static std::string Loading() { return "Loading"; }
    static std::string Cancel() { return "Cancel"; }
    static std::string Failed() { return "Could not load the song"; }
    static std::string Reload() { return "Retry"; }
    static std::string Back() { return "Home"; }
};

}  // namespace Quillfen
