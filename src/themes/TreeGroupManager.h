#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Routine.h"
#include "themes/ThemeDisplay.h"

namespace Quillfen::Corvala {

class ChangeTreeColorGroup;

// The trees beside the road, one row per colour variant: a colour step fades the new row in at
// the places of the old row's trees; effect objects ride on the trees of the row shown.
class TreeGroupManager : public ThemeDisplay {
public:
    ChangeTreeColorGroup* MainTreeColor = nullptr;
    std::vector<ChangeTreeColorGroup*> ArrayTreeInTheme;
    std::vector<Platform::Node*> ListParticleSystem;
    std::int32_t m_countTreeArray = 0;
    std::int32_t m_countParticle = 0;

    void InitFirstColor(int index) override;
    void StartChangeColor(int index) override;

protected:
    void Awake() override;

private:
    void AttachEffects(ChangeTreeColorGroup& row);
    Platform::Routine IESetMain(ChangeTreeColorGroup* row);
};

}  // namespace Quillfen::Corvala
