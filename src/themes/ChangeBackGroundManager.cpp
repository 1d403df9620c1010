#include "themes/ChangeBackGroundManager.h"

#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"
#include "themes/ChangeThemeConfig.h"
#include "themes/FadeColorInObject.h"

namespace Quillfen::Corvala {

void ChangeBackGroundManager::InitFirstColor(int index) {
    const auto i = static_cast<std::size_t>(index);
    for (FadeColorInObject* background : m_arrayThemes) {
        // A background fills the part of the screen its anchors give it: its natural size here.
        if (auto* rect = background->GetNode().GetComponent<Platform::RectTransform>()) {
            rect->SetOffsetMin({0, 0});
            rect->SetOffsetMax({0, 0});
        }
        if (background != m_currentTheme) background->GetNode().SetActive(false);
    }
    if (m_currentTheme != nullptr) m_currentTheme->GetNode().SetActive(true);
    if (i >= m_arrayThemes.size()) return;
    if (m_currentTheme != nullptr && m_currentTheme != m_arrayThemes[i]) m_currentTheme->GetNode().SetActive(false);
    m_currentTheme = m_arrayThemes[i];
    m_currentTheme->FadeIn(0);
}

// The new background fades in over the old one, which stays opaque underneath until it is
// covered and is hidden then: fading both at once would let the screen's clear colour wash
// through halfway. Nothing is drawn beyond the two pictures.
void ChangeBackGroundManager::StartChangeColor(int index) {
    const auto i = static_cast<std::size_t>(index);
    if (i >= m_arrayThemes.size()) return;
    FadeColorInObject* next = m_arrayThemes[i];
    if (next == m_currentTheme) return;
    // A step before the last one settled: the picture coming in is finished at once, so the one
    // under the next fade is opaque.
    if (m_currentTheme != nullptr) {
        m_currentTheme->FadeIn(0);
        HideAllBut(m_currentTheme);
    }
    next->SetEnabled(true);
    // The newer picture draws over the older one.
    next->GetNode().SetAsLastSibling();
    next->FadeIn(ChangeThemeConfig::TimeChangeBackground);
    m_currentTheme = next;
}

void ChangeBackGroundManager::Update() {
    if (m_currentTheme == nullptr || m_currentTheme->Alpha() < ChangeThemeConfig::MaxAlphaSprite) return;
    HideAllBut(m_currentTheme);
}

void ChangeBackGroundManager::HideAllBut(const FadeColorInObject* shown) {
    for (FadeColorInObject* background : m_arrayThemes)
        if (background != shown && background->GetNode().ActiveSelf()) background->GetNode().SetActive(false);
}

}  // namespace Quillfen::Corvala
