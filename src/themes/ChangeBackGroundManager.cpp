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

void ChangeBackGroundManager::StartChangeColor(int index) {
    const auto i = static_cast<std::size_t>(index);
    if (i >= m_arrayThemes.size()) return;
    FadeColorInObject* next = m_arrayThemes[i];
    if (m_currentTheme != nullptr && m_currentTheme != next)
        m_currentTheme->FadeOut(ChangeThemeConfig::TimeChangeBackground);
    next->SetEnabled(true);
    // The newer picture draws over the older one while both fade.
    next->GetNode().SetAsLastSibling();
    next->FadeIn(ChangeThemeConfig::TimeChangeBackground);
    m_currentTheme = next;
}

}  // namespace Quillfen::Corvala
