#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace Quillfen {

// The button that opens the GM tool: it shows only in debug mode.
class UIButtonGMTool : public Platform::Component {
public:
    // The GM popup's template, by resource path.
    std::string m_popupGMTool = "Prefabs/UI_PopUp_GMTool";

    void OnButtonGMTool();

protected:
    void Awake() override;
    void OnEnable() override;
};

}  // namespace Quillfen
