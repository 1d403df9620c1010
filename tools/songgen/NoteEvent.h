#pragma once

#include <cstdint>

namespace Quillfen::SongGen {

// Every sound the songs can play. Drums ignore the pitch.
enum class Voice {
    Kick,
    Snare,
    Clap,
    HatClosed,
    HatOpen,
    Crash,
    Shaker,
    Riser,
    ChipKick,
    ChipSnare,
    ChipHat,
    Lead,
    ChipLead,
    Bass,
    ChipBass,
    Reese,
    Pad,
    EPiano,
    Stab,
    Arp,
    Pluck,
};

// What a played note may become in the chart: the player shoots the lead (and holds its long
// phrase endings), the accents (snare, chord stabs) and the kick hits.
enum class ChartRole { None, Lead, Held, Accent, Kick };

// One note of the composition, with its time already on the millisecond grid the chart uses,
// so the chart and the audio agree exactly.
struct NoteEvent {
    Voice voice = Voice::Kick;
    double start = 0.0;   // seconds
    double length = 0.0;  // seconds the key is held
    int midi = 60;
    float velocity = 1.0f;
    ChartRole role = ChartRole::None;
    std::uint32_t seed = 0;  // noise seed of this hit
};

}  // namespace Quillfen::SongGen
