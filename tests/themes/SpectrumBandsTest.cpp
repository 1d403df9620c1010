/*
 * Checks how SpectrumBands shares a spectrum's bins among bars and turns magnitudes into levels
 * from 0 to 1. Spread gives the usual layout of 512 bins, and ToneBins runs a sine through the
 * real analyser, so the bands are tested on spectra as it delivers them. Layout comes before the
 * queries, since it fixes the band count and the edges they read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/FftAnalyser.h"
#include "themes/SpectrumBands.h"

using namespace Quillfen;

namespace {

constexpr int kRate = 48000;
constexpr int kBins = 512;
// A window of 1024 samples gives 512 bins of 48000 / 1024 = 46.875 Hz, so 50 Hz rounds to bin 1
// and 16000 Hz (341.33) to bin 341.
constexpr float kBinHz = static_cast<float>(kRate) / (2 * kBins);

// Channel-averaged magnitudes of a sine as the game's analyser sees it (Hanning window).
std::vector<float> ToneBins(double hz, float amplitude) {
    Platform::FftAnalyser fft;
    fft.SetWindowSize(2 * kBins);
    fft.SetWindowType(Platform::FftAnalyser::WindowType::Hanning);
    std::vector<float> frames(2 * 4 * kBins);
    // 2048 frames fill the window twice. Both channels get the same sample, so channel 0 stands
    // for their average.
    for (int n = 0; n < 4 * kBins; ++n)
        frames[2 * n] = frames[2 * n + 1] =
            amplitude * static_cast<float>(std::sin(2 * 3.14159265358979 * hz * n / kRate));
    fft.Process(frames.data(), 4 * kBins, kRate);
    return fft.GetSpectrum().Spectrum.at(0);
}

SpectrumBands Spread(int bands) {
    SpectrumBands b;
    b.Layout(bands, kBins, kBinHz);
    return b;
}

}  // namespace

TEST(SpectrumBandsTest, BandsShareTheOctavesWithoutBinZeroOrGaps) {
    const SpectrumBands b = Spread(8);
    ASSERT_EQ(b.Bands(), 8);
    EXPECT_EQ(b.FirstBin(0), 1) << "50 Hz is bin 1; bin 0 is no music";
    EXPECT_EQ(b.FirstBin(8), static_cast<int>(std::lround(16000 / kBinHz)));
    for (int i = 0; i < 8; ++i) EXPECT_LT(b.FirstBin(i), b.FirstBin(i + 1)) << i;
    // Above the bass, where bins are fine enough, every band spans about the same octaves.
    const float octaves = std::log2(16000.0f / 50.0f) / 8;
    // Edges are whole bins: low down, rounding from 1 to 2 already moves an edge by an octave,
    // while the goal is log2(320) / 8, about 1.04 octaves a band.
    for (int i = 3; i < 8; ++i)
        EXPECT_NEAR(std::log2(static_cast<float>(b.FirstBin(i + 1)) / static_cast<float>(b.FirstBin(i))), octaves, 0.2f)
            << i;
}

TEST(SpectrumBandsTest, AShortSpectrumStillGivesEveryBandItsOwnBins) {
    struct Case {
        int bands, bins;
    };
    // Bin 0 is left out of the count: 10 bands over 8 bins become 7, 8 over 9 stay 8, 16 over 64
    // stay 16 and 3 over 2 become 1.
    for (const Case c : {Case{10, 8}, Case{8, 9}, Case{16, 64}, Case{3, 2}}) {
        SpectrumBands b;
        b.Layout(c.bands, c.bins, kBinHz);
        ASSERT_EQ(b.Bands(), std::min(c.bands, c.bins - 1)) << c.bands << " over " << c.bins;
        EXPECT_GE(b.FirstBin(0), 1);
        EXPECT_LE(b.FirstBin(b.Bands()), c.bins);
        for (int i = 0; i < b.Bands(); ++i) EXPECT_LT(b.FirstBin(i), b.FirstBin(i + 1));
        // Bands past what the spectrum can hold read nothing.
        std::vector<float> levels(static_cast<std::size_t>(c.bands), 1.0f);
        // The levels start at 1, so a 0 past the last band has to be written by this call.
        b.Levels(std::vector<float>(static_cast<std::size_t>(c.bins), 0.5f), levels);
        for (int i = b.Bands(); i < c.bands; ++i) EXPECT_EQ(levels[static_cast<std::size_t>(i)], 0.0f);
    }
    SpectrumBands none;
    none.Layout(8, 1, kBinHz);
    EXPECT_EQ(none.Bands(), 0);
}

TEST(SpectrumBandsTest, AToneLightsTheBandCoveringItAndSilenceNone) {
    const SpectrumBands b = Spread(8);
    // The band ends one bin below the next band's first: bins 4 to 7 give (4 + 8 - 1) / 2 = 5.
    for (int band = 0; band < 8; ++band) {
        // A tone on the middle bin of the band, at a quarter of full scale.
        const int bin = (b.FirstBin(band) + b.FirstBin(band + 1) - 1) / 2;
        std::vector<float> levels(8);
        b.Levels(ToneBins(bin * kBinHz, 0.25f), levels);
        const auto loudest = std::max_element(levels.begin(), levels.end()) - levels.begin();
        EXPECT_EQ(loudest, band) << bin * kBinHz << " Hz";
        EXPECT_GT(levels[static_cast<std::size_t>(band)], 0.5f) << bin * kBinHz << " Hz";
        // Direct neighbours are let off, because the Hanning window spreads a tone into the bins
        // beside it, which may belong to the next narrow bass band.
        for (int other = 0; other < 8; ++other)
            if (std::abs(other - band) > 1) {
                EXPECT_LT(levels[static_cast<std::size_t>(other)], 0.05f) << bin * kBinHz << " Hz, band " << other;
            }
    }
    std::vector<float> levels(8, 1.0f);
    b.Levels(std::vector<float>(kBins, 0.0f), levels);
    for (float l : levels) EXPECT_EQ(l, 0.0f);
}

TEST(SpectrumBandsTest, TheLevelRisesAsTheSquareOfItsDecibelsAndTrebleIsLifted) {
    // Without tilt the level is the squared position between floor and top, so halfway gives 0.5 *
    // 0.5 = 0.25.
    SpectrumBands::Settings flat;
    flat.TiltDbPerOctave = 0;
    SpectrumBands b(flat);
    b.Layout(8, kBins, kBinHz);
    const auto amplitude = [](float db) { return std::pow(10.0f, db / 20); };
    EXPECT_EQ(b.Level(0, 0), 0.0f);
    EXPECT_NEAR(b.Level(0, amplitude(flat.FloorDb)), 0.0f, 1e-4f);
    EXPECT_NEAR(b.Level(0, amplitude(flat.TopDb)), 1.0f, 1e-4f);
    EXPECT_NEAR(b.Level(0, amplitude((flat.FloorDb + flat.TopDb) / 2)), 0.25f, 1e-4f);
    EXPECT_EQ(b.Level(0, 2.0f), 1.0f) << "held at the top";
    EXPECT_EQ(b.Level(8, 1.0f), 0.0f) << "no such band";
    // With the tilt, the same amplitude reads higher the higher the band.
    const SpectrumBands tilted = Spread(8);
    // About 0.032 in amplitude. It has to lie inside the range in each band, as levels held at 0
    // or 1 could not rise strictly.
    const float mid = amplitude(-30);
    for (int i = 1; i < 8; ++i) EXPECT_GT(tilted.Level(i, mid), tilted.Level(i - 1, mid)) << i;
    EXPECT_NEAR(tilted.Level(0, mid), b.Level(0, mid), 1e-6f) << "the bass is not lifted";
}
