#pragma once

#include "platform/engine/Component.h"

namespace Quillfen::Corvala {

// A pooled effect that goes back to the pool by itself once it has played out, so it is seen
// for its whole life and is free again for the next hit without a timed routine.
class PooledEffect : public Platform::Component {
public:
    float lifetime = 0.5f;

protected:
    void OnEnable() override { m_age = 0; }
    void Update() override;

private:
    float m_age = 0;
};

}  // namespace Quillfen::Corvala
