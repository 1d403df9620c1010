#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Routine.h"
#include "themes/ThemeDisplay.h"

namespace Quillfen::Corvala {

class ChangeTreeColorGroup;

// Lights beside the road that flash on every hit, in the colour variant's row.
class ChangeBorderOnHitManager : public ThemeDisplay {
public:
    float m_timeIn = 0.5f;
    float m_holdDuration = 0.5f;
    float m_timeOut = 0.5f;
    std::vector<ChangeTreeColorGroup*> m_treeGroup;
    std::int32_t m_countOfTreeGroup = 0;

    void StartChangeColor(int index) override;
    void OnPlayerHitBox(int index) override;

protected:
    void Awake() override { m_countOfTreeGroup = static_cast<std::int32_t>(m_treeGroup.size()); }
    void Start() override;

private:
    Platform::Routine IEFlash(std::size_t row, std::uint32_t flash);
    // The last flash of each row: only it puts the row out, so quick hits keep the lights lit.
    std::vector<std::uint32_t> m_lastFlash;
};

}  // namespace Quillfen::Corvala
