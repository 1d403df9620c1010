#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Gradient.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {

// A particle effect as state: emits for `duration` seconds (again and again when looping) and has
// finished once the last particles' lifetime has run out after that. Time is the scaled frame time.
// Deactivating the node stops and clears it, as hiding an effect does.
class ParticleEffect : public Component {
public:
    float duration = 1;
    float startLifetime = 1;
    bool looping = false;
    bool playOnEnable = false;
    Color startColor = Color::White();
    Gradient colorOverLifetime;
    // How the renderer shows it: a ring of sparks that spreads (a hit), a glow that breathes in
    // place (a lamp), sparks rising through the node's width (fever), or glows strung along the
    // node's length (a lit road edge). Sizes are world units times the node's scale.
    enum class Shape { Ring, Glow, Rise, Line };
    Shape shape = Shape::Ring;
    std::string spriteName;  // the picture of one spark; none: a plain square
    float startSize = 0.25f;
    int sparkCount = 12;

    // Starts from the beginning unless it is already playing.
    void Play();
    // Starts from the beginning in any case.
    void Restart();
    // Stops emitting; what was emitted fades out over its lifetime (IsAlive until then).
    void Stop();
    // Stops at once, with nothing left on screen.
    void Clear();

    bool IsPlaying() const { return m_playing; }  // emitting
    bool IsAlive() const { return m_playing || m_fading > 0; }
    float PlayTime() const { return m_time; }
    int PlayCount() const { return m_playCount; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool m_playing = false;
    float m_time = 0;
    float m_fading = 0;  // seconds left for emitted particles after emission stopped
    int m_playCount = 0;
};

}  // namespace Quillfen::Platform
