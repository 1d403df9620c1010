/*
 * Maps scale degrees to MIDI notes and back; chords and steps are worked out in degrees, so their
 * notes stay in the scale.
 */
#include "Scale.h"

#include <algorithm>
#include <cstdlib>

namespace Quillfen::SongGen {

Scale::Scale(int rootMidi, bool minor)
    : m_root(rootMidi),
      m_intervals(minor ? std::vector<int>{0, 2, 3, 5, 7, 8, 10} : std::vector<int>{0, 2, 4, 5, 7, 9, 11}) {}

int Scale::Note(int degree) const {
    // Rounds down for negative degrees too, keeping index in 0..6: degree -1 gives octave -1 and
    // index 6.
    int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    int index = degree - octave * 7;
    return m_root + 12 * octave + m_intervals[static_cast<std::size_t>(index)];
}

std::vector<int> Scale::Chord(int degree, int count) const {
    std::vector<int> notes;
    // Every other degree: from root 57 in minor, degree 0 gives 57, 60, 64.
    for (int i = 0; i < count; ++i) notes.push_back(Note(degree + 2 * i));
    return notes;
}

int Scale::DegreeOf(int midi) const {
    // Highest degree whose note is at or below midi.
    int degree = (midi - m_root) * 7 / 12 - 2;
    while (Note(degree + 1) <= midi) ++degree;
    while (Note(degree) > midi) --degree;
    return degree;
}

int Scale::Step(int midi, int steps) const {
    // A note between scale tones counts as the lower one: in C major from 60, Step(61, 1) gives
    // 62.
    return Note(DegreeOf(midi) + steps);
}

std::vector<int> Scale::ChordTonesIn(int degree, int count, int lo, int hi) const {
    std::vector<int> tones;
    std::vector<int> chord = Chord(degree, count);
    for (int octave = -4; octave <= 4; ++octave) {
        for (int note : chord) {
            int n = note + 12 * octave;
            if (n >= lo && n <= hi) tones.push_back(n);
        }
    }
    std::sort(tones.begin(), tones.end());
    return tones;
}

}  // namespace Quillfen::SongGen
