/*
 * Splits a spectrum into bands of equal musical width and reads each as a level from 0 to 1.
 * Layout must run first, because it fills the band edges and lifts that Levels and Level read;
 * until then there are no bands and the levels are 0.
 */
#include "themes/SpectrumBands.h"

#include <algorithm>
#include <cmath>

namespace Quillfen {

void SpectrumBands::Layout(int bands, int bins, float binHz) {
    m_bins = bins;
    m_binHz = binHz;
    m_edges.clear();
    if (bands <= 0 || bins <= 1 || binHz <= 0) return;
    // Bin 0 is left out, so there can be at most bins - 1 bands; Levels writes 0 for surplus
    // entries.
    bands = std::min(bands, bins - 1);
    const float low = std::max(m_settings.LowHz, binHz);
    const float high = std::clamp(m_settings.HighHz, low * 2, binHz * static_cast<float>(bins));
    const float octaves = std::log2(high / low);
    m_edges.resize(static_cast<std::size_t>(bands) + 1);
    for (int b = 0; b <= bands; ++b) {
        // Equal steps in octaves: 50 to 16000 Hz is about 8.3 octaves, so eight bands take roughly
        // 1.04 each.
        const float hz = low * std::exp2(octaves * static_cast<float>(b) / static_cast<float>(bands));
        // Bin 0 is the constant part of the signal, not music.
        m_edges[static_cast<std::size_t>(b)] = std::max(1, static_cast<int>(std::lround(hz / binHz)));
    }
    // Distinct bins for every band, pushed up from the bottom, then kept inside the spectrum.
    for (int b = 1; b <= bands; ++b)
        m_edges[static_cast<std::size_t>(b)] =
            std::max(m_edges[static_cast<std::size_t>(b)], m_edges[static_cast<std::size_t>(b) - 1] + 1);
    // Walking down from the top leaves each lower edge at least one bin of room. Edge 0 stays at 1
    // or above because bands is at most bins - 1.
    for (int b = bands; b >= 0; --b) {
        const int limit = b == bands ? bins : m_edges[static_cast<std::size_t>(b) + 1] - 1;
        m_edges[static_cast<std::size_t>(b)] = std::min(m_edges[static_cast<std::size_t>(b)], limit);
    }
    m_liftDb.resize(static_cast<std::size_t>(bands));
    // The centre is the geometric mean of a band's edges. At 2 dB per octave, a centre three
    // octaves above the first gains 6 dB.
    const auto centre = [&](int b) { return std::sqrt(static_cast<float>(FirstBin(b)) * static_cast<float>(FirstBin(b + 1))); };
    for (int b = 0; b < bands; ++b)
        m_liftDb[static_cast<std::size_t>(b)] = m_settings.TiltDbPerOctave * std::log2(centre(b) / centre(0));
}

float SpectrumBands::Level(int band, float amplitude) const {
    if (amplitude <= 0 || band < 0 || band >= Bands()) return 0.0f;
    const float db = 20.0f * std::log10(amplitude) + m_liftDb[static_cast<std::size_t>(band)];
    const float range = std::max(1.0f, m_settings.TopDb - m_settings.FloorDb);
    // With the default range, -22 dB after the lift lies halfway, at 0.5, and gives a level of
    // 0.25.
    const float place = std::clamp((db - m_settings.FloorDb) / range, 0.0f, 1.0f);
    return place * place;
}

void SpectrumBands::Levels(const std::vector<float>& magnitudes, std::vector<float>& levels) const {
    for (std::size_t b = 0; b < levels.size(); ++b) {
        if (static_cast<int>(b) >= Bands()) {
            levels[b] = 0.0f;
            continue;
        }
        // Power adds across bins: a tone spread over neighbouring bins reads its own amplitude.
        float power = 0.0f;
        const int end = std::min(FirstBin(static_cast<int>(b) + 1), static_cast<int>(magnitudes.size()));
        for (int k = FirstBin(static_cast<int>(b)); k < end; ++k)
            power += magnitudes[static_cast<std::size_t>(k)] * magnitudes[static_cast<std::size_t>(k)];
        levels[b] = Level(static_cast<int>(b), std::sqrt(power));
    }
}

}  // namespace Quillfen
