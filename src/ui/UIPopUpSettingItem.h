#pragma once

#include <array>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class Image;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen {

// One switch of the settings: its background and icon take the "on" look ([1]) or the "off" look
// ([0]) and its label says "ON" or "OFF" in the current language.
class UIPopUpSettingItem : public Platform::Component {
public:
    Platform::Image* m_imgBG = nullptr;
    std::array<std::string, 2> m_sprBG;
    // Plain-colour stand-ins for the two background pictures when none is packaged.
    std::array<Platform::Color, 2> m_colorBG{Platform::Color{0.29f, 0.26f, 0.48f, 1},
                                             Platform::Color{0.98f, 0.33f, 0.56f, 1}};
    Platform::Image* m_imgIcon = nullptr;
    std::array<std::string, 2> m_sprIcon;
    Platform::Text* m_txtStatus = nullptr;

    void ChangeStatus(bool currentStatus);
    bool Status() const { return m_status; }

private:
    bool m_status = false;
};

}  // namespace Quillfen
