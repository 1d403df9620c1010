#pragma once

namespace Quillfen::Corvala {

// Keeps the level's clock on the music's: the road moves by frame time, the music by the audio
// device's clock, and the two drift apart (a device's clock is never the system's, SDL's dummy
// driver runs a few percent fast). Each frame's step is chosen from where a plain step would put
// the road against the music at that same moment, with a rate term that learns a steady drift,
// so the offset stays near zero without jumps, whatever the length of each frame.
class SongClockFollower {
public:
    // Seconds an offset takes to be worked off.
    static constexpr float CatchUpTime = 0.04f;
    // How fast a steady drift is learnt; four catch-up times damps the loop critically, so a
    // drift is learnt in a few tenths of a second without overshooting.
    static constexpr float RateLearnTime = 4 * CatchUpTime;
    // A frame never steps less than half or more than one and a half times its measured time.
    static constexpr float MaxNudge = 0.5f;

    // The step for a frame of measured time dt. plainOffsetSeconds: how far ahead of the music
    // (seconds of song, positive: ahead) the road would be after a step of dt at the game speed,
    // against the music as it is now.
    float Step(float dt, double plainOffsetSeconds, float gameSpeed);
    // Whether there is a song clock to follow (and to measure the road against): the music is
    // audible and the clock has not yet reached the end of the music, where it stops or starts
    // over while the level goes on with its closing coins. Seconds of song throughout.
    static bool HasSongClock(bool musicAudible, double songSeconds, double roadSeconds, double musicSeconds);

    // Before the music plays, and after a pause or rewind: frame time as measured.
    void Reset() { m_rate = 0; }
    float Rate() const { return m_rate; }

private:
    float m_rate = 0;
};

}  // namespace Quillfen::Corvala
