#pragma once

#include "platform/engine/Component.h"

namespace Quillfen::Corvala {

// Fever time on the scenery: runs the fever effects and ends double scoring when its own timer
// runs out.
class FerverTimeManager : public Platform::Component {
public:
    float m_activeFerverTime = -1;

    void ExcuteFerverTime(float time);
    void StopFerverTime() { m_effectsShown = false; }
    bool AreEffectsShown() const { return m_effectsShown; }

protected:
    void Update() override;

private:
    bool m_effectsShown = false;
};

}  // namespace Quillfen::Corvala
