/*
 * Switches one chest between closed and open and draws its bounce. The popup decides whether a tap
 * may open it; the item only changes its own look once OnUnlockChest has agreed.
 */
#include "ui/UIPopUpChestItem.h"

#include <cmath>
#include <string>

#include "platform/engine/AnimationPlayer.h"
#include "platform/engine/Node.h"
#include "platform/ui/Text.h"
#include "ui/UIPopUpChest.h"

namespace Quillfen {

void UIPopUpChestItem::ResetChest() {
    m_isTaked = false;
    if (m_objTaked != nullptr) m_objTaked->SetActive(false);
    if (m_animGift != nullptr) {
        // A bounce cut short would leave the chest enlarged, so it is stopped and the scale put
        // back to 1.
        m_animGift->Stop();
        m_animGift->GetNode().SetActive(true);
        m_animGift->GetNode().SetLocalScale(Platform::Vector3::One());
    }
}

void UIPopUpChestItem::OnButtonUnlockChest() {
    if (m_isTaked || m_chesController == nullptr) return;
    std::int32_t coins = 0;
    if (!m_chesController->OnUnlockChest(coins)) return;
    // Must be set before RefreshView below, which leaves out the chests already taken when it
    // lists the closed ones.
    m_isTaked = true;
    if (m_objTaked != nullptr) m_objTaked->SetActive(true);
    if (m_animGift != nullptr) m_animGift->GetNode().SetActive(false);
    if (m_txtCoinTaked != nullptr) m_txtCoinTaked->text = "+" + std::to_string(coins);
    m_chesController->RefreshView();
}

void UIPopUpChestItem::PlayGift() {
    if (m_animGift != nullptr && !m_isTaked) m_animGift->Play(ANIM_NAME);
}

void UIPopUpChestItem::Update() {
    // The gift animation is a bounce of the closed chest: up to 12% larger and back.
    if (m_animGift == nullptr) return;
    float scale = 1;
    if (m_animGift->IsPlaying() && m_animGift->CurrentState() == ANIM_NAME) {
        const float t = m_animGift->NormalizedTime();
        // Halfway, at t = 0.5, this gives 1 + 0.12 * 1 * 0.75 = 1.09. The last factor weakens the
        // second half, and the sine brings the scale back to 1 at the end.
        scale = 1 + 0.12f * std::sin(t * 3.14159265f) * (1 - 0.5f * t);
    }
    m_animGift->GetNode().SetLocalScale({scale, scale, 1});
}

}  // namespace Quillfen
