#pragma once

#include <vector>

namespace Quillfen::SongGen {

// A seven-note scale on a root; degrees run past 6 into the next octaves (and below 0 down).
class Scale {
public:
    Scale(int rootMidi, bool minor);

    int Note(int degree) const;
    // The chord on `degree`: `count` notes stacked in thirds (3 = triad, 4 = seventh chord).
    std::vector<int> Chord(int degree, int count) const;
    // Nearest scale note to `midi` moved by `steps` scale steps.
    int Step(int midi, int steps) const;
    // Every note of the chord on `degree` between lo and hi inclusive.
    std::vector<int> ChordTonesIn(int degree, int count, int lo, int hi) const;

private:
    int DegreeOf(int midi) const;

    int m_root;
    std::vector<int> m_intervals;
};

}  // namespace Quillfen::SongGen
