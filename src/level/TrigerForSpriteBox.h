#pragma once

#include "platform/engine/Component.h"

namespace Quillfen::Corvala {

class BoxSpawner;
class MainItemEffect;
class PlayerTriger;

// The volume a little behind the player: a note box that reaches it was missed and costs a heart;
// boxes behind it leave the road.
class TrigerForSpriteBox : public Platform::Component {
public:
    void SetParts(PlayerTriger* playerTriger, MainItemEffect* mainItemEffect, BoxSpawner* boxSpawner) {
        m_playerTriger = playerTriger;
        m_mainItemEffect = mainItemEffect;
        m_boxSpawner = boxSpawner;
    }
    void TrigerMissNote();
    void RemoveNote();

protected:
    void Update() override;
    void OnTriggerEnter(Platform::Collider& other) override;
    void OnTriggerExit(Platform::Collider& other) override;

private:
    PlayerTriger* m_playerTriger = nullptr;
    MainItemEffect* m_mainItemEffect = nullptr;
    BoxSpawner* m_boxSpawner = nullptr;
    float m_timeStep = 0;
};

}  // namespace Quillfen::Corvala
