/*
 * Fades a row's trees together and hides the row's node once a fade-out has had its time. The
 * delayed hide carries the generation it was planned in, and each fade-in raises that number,
 * which cancels hides still waiting.
 */
#include "themes/ChangeTreeColorGroup.h"

#include "platform/engine/Node.h"
#include "themes/FadeColorInObject.h"

namespace Quillfen::Corvala {

void ChangeTreeColorGroup::FadeInTreeGroup(const std::vector<FadeColorInObject*>& lastPosition, float time) {
    ++m_generation;
    GetNode().SetActive(true);
    for (std::size_t k = 0; k < m_arrayTreeGroup.size(); ++k) {
        // Trees beyond the end of lastPosition fade in where they stand.
        if (k < lastPosition.size() && lastPosition[k] != m_arrayTreeGroup[k])
            m_arrayTreeGroup[k]->GetNode().SetPosition(lastPosition[k]->GetNode().GetPosition());
        m_arrayTreeGroup[k]->FadeIn(time);
    }
}

void ChangeTreeColorGroup::FadeOutTreeGroup(float time) {
    if (!GetNode().ActiveSelf()) return;
    for (FadeColorInObject* tree : m_arrayTreeGroup)
        if (tree->GetNode().ActiveSelf()) tree->FadeOut(time);
    StartRoutine(IEHideAfter(time, m_generation));
}

Platform::Routine ChangeTreeColorGroup::IEHideAfter(float time, std::uint32_t generation) {
    co_await Platform::WaitForSeconds(time);
    // A hide planned at generation 3 does nothing if a fade-in has since made it 4.
    if (generation == m_generation) GetNode().SetActive(false);
}

void ChangeTreeColorGroup::DisableTreeGroup() {
    GetNode().SetActive(false);
}

}  // namespace Quillfen::Corvala
