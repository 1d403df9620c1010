/*
 * Fades whichever look the object has, trying the sprites first, then the image, then the mesh;
 * the first one set decides. FadeIn and FadeOut both go through Fade, which activates the node,
 * sets the starting alpha and either tweens to the end or jumps there when the duration is not
 * positive. Alpha reads the look itself, so callers can follow a fade as it runs.
 */
#include "themes/FadeColorInObject.h"

#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Node.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Image.h"
#include "themes/ChangeThemeConfig.h"

namespace Quillfen::Corvala {

using Platform::Tween;

namespace {

template <class Look>
void SetAlpha(Look& look, float alpha) {
    look.color.a = alpha;
}

}  // namespace

void FadeColorInObject::Fade(float from, float to, float duration, bool hideAtEnd) {
    GetNode().SetActive(true);
    if (m_fadeGround != nullptr) {
        for (Platform::SpriteRenderer* sprite : {m_fadeGround, m_fadeGroundMirror}) {
            if (sprite == nullptr) continue;
            // An earlier fade left running would keep writing the same alpha as the new one.
            Tween::KillTweensOf(*sprite);
            sprite->SetEnabled(true);
            SetAlpha(*sprite, from);
            if (duration > 0) {
                Tween::Fade(*sprite, to, duration).SetEase(Platform::Ease::Linear);
            } else {
                SetAlpha(*sprite, to);
            }
        }
        // This is a snapshot taken as the fade begins; it does not follow the tween.
        m_currentColor = m_fadeGround->color;
        return;
    }
    if (m_fadeImg != nullptr) {
        Tween::KillTweensOf(*m_fadeImg);
        m_fadeImg->SetEnabled(true);
        SetAlpha(*m_fadeImg, from);
        Platform::Image* image = m_fadeImg;
        if (duration > 0) {
            Tween tween = Tween::Fade(*m_fadeImg, to, duration).SetEase(Platform::Ease::Linear);
            // Disabling waits for the tween to finish, or the image would vanish before its fade
            // was seen. The sprite branch above does not use hideAtEnd: its sprites stay enabled
            // at alpha 0.
            if (hideAtEnd) tween.OnComplete([image] { image->SetEnabled(false); });
        } else {
            SetAlpha(*m_fadeImg, to);
            if (hideAtEnd) image->SetEnabled(false);
        }
        m_currentColor = m_fadeImg->color;
        return;
    }
    if (m_fadeMesh != nullptr) {
        // A mesh has no fade: it shows or hides at once, whatever the duration.
        m_fadeMesh->SetEnabled(to > from);
        m_currentColor.a = to > from ? 1.0f : 0.0f;
    }
}

void FadeColorInObject::FadeIn(float duration) {
    Fade(ChangeThemeConfig::MinAlphaSprite, ChangeThemeConfig::MaxAlphaSprite, duration, false);
}

void FadeColorInObject::FadeOut(float duration) {
    Fade(ChangeThemeConfig::MaxAlphaSprite, ChangeThemeConfig::MinAlphaSprite, duration, true);
}

float FadeColorInObject::Alpha() const {
    // A disabled look counts as alpha 0, whatever its colour still holds.
    if (m_fadeGround != nullptr) return m_fadeGround->IsEnabled() ? m_fadeGround->color.a : 0.0f;
    if (m_fadeImg != nullptr) return m_fadeImg->IsEnabled() ? m_fadeImg->color.a : 0.0f;
    if (m_fadeMesh != nullptr) return m_fadeMesh->IsEnabled() ? 1.0f : 0.0f;
    return m_currentColor.a;
}

}  // namespace Quillfen::Corvala
