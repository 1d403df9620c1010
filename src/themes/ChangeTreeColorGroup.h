#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace Quillfen::Corvala {

class FadeColorInObject;

// One row of trees in one colour variant, faded in and out as a whole.
class ChangeTreeColorGroup : public Platform::Component {
public:
    std::vector<FadeColorInObject*> m_arrayTreeGroup;
    std::int32_t m_treeGroupCount = 0;

    // Tree k takes the world place of lastPosition[k] (a row passed its own trees stays), then
    // every tree fades in over `time`.
    void FadeInTreeGroup(const std::vector<FadeColorInObject*>& lastPosition, float time);
    // When the row is shown: its shown trees fade out over `time`, then the row is hidden.
    void FadeOutTreeGroup(float time);
    void DisableTreeGroup();

protected:
    void Awake() override { m_treeGroupCount = static_cast<std::int32_t>(m_arrayTreeGroup.size()); }

private:
    Platform::Routine IEHideAfter(float time, std::uint32_t generation);
    // Counts fade-ins, so a hide planned before the row was shown again does not hide it.
    std::uint32_t m_generation = 0;
};

}  // namespace Quillfen::Corvala
