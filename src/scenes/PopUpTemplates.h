#pragma once

namespace Quillfen {

// The popups the game opens by resource path, and their builders.
class PopUpTemplates {
public:
    static constexpr const char* kNotification = "Prefabs/UI_PopUp_Notification";

    // Registers every builder below with UIPopUpResources (again: harmless).
    static void RegisterAll();
};

}  // namespace Quillfen
