#pragma once

#include "platform/engine/Component.h"

namespace Quillfen::Corvala {

// A coin on the road: it hides its picture when the gun touches it (the gun counts it).
class TriggerCoin : public Platform::Component {
public:
    bool IsCoinShown() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter(Platform::Collider& other) override;

private:
    Platform::Component* m_coinSprite = nullptr;
};

}  // namespace Quillfen::Corvala
