#pragma once

#include <cstdint>

#include "platform/engine/Component.h"

namespace Quillfen::Platform {
class AnimationPlayer;
class Button;
class Node;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen {

class UIPopUpChest;

// One chest of the chest popup: closed (it wobbles when its gift animation plays) until a tap
// spends a key on it, then open with the coins it held.
class UIPopUpChestItem : public Platform::Component {
public:
    static constexpr const char* ANIM_NAME = "anim_chest";
    static constexpr float kAnimLength = 0.6f;

    UIPopUpChest* m_chesController = nullptr;
    Platform::Text* m_txtCoinTaked = nullptr;
    Platform::Node* m_objTaked = nullptr;
    Platform::AnimationPlayer* m_animGift = nullptr;
    Platform::Button* m_btnUnlock = nullptr;
    bool m_isTaked = false;

    bool IsTaked() const { return m_isTaked; }
    // Closed again, for a new result screen.
    void ResetChest();
    void OnButtonUnlockChest();
    void PlayGift();

protected:
    void Update() override;
};

}  // namespace Quillfen
