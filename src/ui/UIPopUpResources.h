#pragma once

#include <string>
#include <string_view>

#include "ui/UIPopUpTemplate.h"

namespace Quillfen {

// Popup templates by resource path ("Prefabs/UI_PopUp_DailyReward", "UI_Popup_GameConsent"), the
// way the game loads the ones no screen holds. Builders register here at start-up; the template's
// name is the last part of its path unless the builder names it.
class UIPopUpResources {
public:
    // Replaces a template registered under the same path.
    static void Register(std::string path, UIPopUpTemplate popupTemplate);
    // nullptr when nothing is registered under the path.
    static const UIPopUpTemplate* Load(std::string_view path);
    static bool Exists(std::string_view path) { return Load(path) != nullptr; }
    // "Prefabs/UI_PopUp_Chest" -> "UI_PopUp_Chest".
    static std::string NameOfPath(std::string_view path);
};

}  // namespace Quillfen
