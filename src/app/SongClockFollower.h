#pragma once

namespace Quillfen::App {

// Keeps the level's clock on the music's: the road moves by frame time, the music by the audio
// device's clock, and the two drift apart (a device's clock is never the system's, SDL's dummy
// driver runs a few percent fast). Each frame's step is nudged by the offset seen last frame,
// with a rate term that learns a steady drift, so the offset stays near zero without jumps.
class SongClockFollower {
public:
    // Seconds the offset takes to be worked off.
    static constexpr float CatchUpTime = 0.06f;
    static constexpr float RateLearnTime = 1.0f;
    // A frame never steps less than half or more than one and a half times its measured time.
    static constexpr float MaxNudge = 0.5f;

    // The step for a frame of measured time dt, given how far the road is ahead of the music
    // (seconds of song, positive: ahead) and the game speed.
    float Step(float dt, double offsetSeconds, float gameSpeed);
    // Before the music plays, and after a pause or rewind: frame time as measured.
    void Reset() { m_rate = 0; }
    float Rate() const { return m_rate; }

private:
    float m_rate = 0;
};

}  // namespace Quillfen::App
