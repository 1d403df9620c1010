#pragma once

#include <cstdint>
#include <vector>

#include "Composition.h"
#include "Rng.h"
#include "Scale.h"
#include "SongPlan.h"

namespace Quillfen::SongGen {

// Writes a song from its plan: drums, bass, chords and a lead, bar by bar and section by
// section, on a sixteenth-note grid. Melodies repeat in A-B-A-B' phrases so choruses are
// recognisable; strong beats take chord tones, weak ones move by scale steps.
class Composer {
public:
    explicit Composer(const SongPlan& plan);

    Composition Compose();

private:
    struct Hit {
        int step;
        int length;
        int interval;  // bass: 0 root, 1 fifth, 2 octave, 3 approach to the next chord
    };

    double StepTime(long step) const;
    void Emit(Voice voice, long step, long lengthSteps, int midi, float velocity, ChartRole role);

    int ChordAt(const Section& section, int barInSection) const;
    void WriteDrums(const Section& section, int barInSection, long barStep, bool beforeChorus);
    void WritePattern(Voice voice, const char* pattern, long barStep, float velocity, bool accentRole);
    void WriteBass(const Section& section, int barInSection, long barStep);
    void WriteChords(const Section& section, int barInSection, long barStep);
    void WriteLead(const Section& section);
    void WriteEnding(long barStep, int degree);

    std::vector<Hit> BassPattern() const;
    Voice LeadVoice() const;
    int LeadCentre() const;

    const SongPlan& m_plan;
    Scale m_scale;
    Composition m_out;
    std::uint32_t m_nextSeed = 1;
    int m_totalBars = 0;
    int m_lastChorusBar = -1;  // first bar of the final chorus, which doubles the lead for lift
};

}  // namespace Quillfen::SongGen
