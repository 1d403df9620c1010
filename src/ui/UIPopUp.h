#pragma once

#include "platform/engine/Component.h"

namespace Quillfen::Platform {
class Button;
}

namespace Quillfen {

// The base of every popup. The manager builds a popup hidden, calls OnCreated once, then shows
// it; every showing (the first included) runs UpdateView and then TrackingShowPopup.
class UIPopUp : public Platform::Component {
public:
    Platform::Button* m_btnClosePopUp = nullptr;

    // Once, after the template's nodes are built. Overrides call the base.
    virtual void OnCreated();
    // Each time the popup is shown.
    virtual void OnShown();
    // Refreshes what the popup shows; runs every time it is shown.
    virtual void UpdateView() {}
    // Plays the button sound when asked, hides the popup through the manager, then tracks the
    // close. Overrides call the base.
    virtual void ClosePopUp(bool hasSound, bool closeByButtonBack);
    virtual void TrackingShowPopup() {}
    virtual void TrackingClosePopup() {}

    bool IsShowing() const { return IsActiveAndEnabled(); }

protected:
    void OnEnable() override { OnShown(); }
};

}  // namespace Quillfen
