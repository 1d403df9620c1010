#pragma once

#include <vector>

namespace Quillfen {

// Turns spectrum bins into bars a player reads as the music: the bars share the octaves between
// LowHz and HighHz evenly (bass on the first bar, treble on the last), each gathers the bins of
// its stretch and reads their combined amplitude on a decibel scale from FloorDb to TopDb. Music
// has less energy the higher it goes; TiltDbPerOctave lifts each bar by its octaves above the
// first, so a mix lights the treble bars about as much as the bass ones.
class SpectrumBands {
public:
    struct Settings {
        float LowHz = 50.0f;
        float HighHz = 16000.0f;
        float FloorDb = -38.0f;
        float TopDb = -6.0f;
        float TiltDbPerOctave = 2.0f;
    };

    SpectrumBands() = default;
    explicit SpectrumBands(Settings settings) : m_settings(settings) {}

    // Spreads bands over bins bins of binHz each; every band gets at least one bin of its own,
    // so a window too short for the low bars pushes them up rather than sharing bins.
    void Layout(int bands, int bins, float binHz);
    int Bands() const { return static_cast<int>(m_edges.empty() ? 0 : m_edges.size() - 1); }
    int Bins() const { return m_bins; }
    float BinHz() const { return m_binHz; }
    // Bins [FirstBin(b), FirstBin(b + 1)) make band b.
    int FirstBin(int band) const { return m_edges[static_cast<std::size_t>(band)]; }

    // The level of every band in [0, 1] from magnitudes by bin (a full-scale sine reads 1).
    void Levels(const std::vector<float>& magnitudes, std::vector<float>& levels) const;
    // A band's combined amplitude on the level scale: the square of its place between FloorDb
    // and TopDb, so a bar, whose height is the level's square root, rises evenly per decibel.
    float Level(int band, float amplitude) const;

    const Settings& GetSettings() const { return m_settings; }

private:
    Settings m_settings;
    std::vector<int> m_edges;
    std::vector<float> m_liftDb;  // per band
    int m_bins = 0;
    float m_binHz = 0.0f;
};

}  // namespace Quillfen
