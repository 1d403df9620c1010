/*
 * Checks the spectrum analyser both fed directly with sine frames and attached to a channel group
 * of a running audio system. A tone placed exactly on a bin makes the peak and its height
 * predictable, while one between bins shows how much each window leaks. The engine tests play for
 * a set virtual time before they read the spectrum, because it has no channels until something has
 * played.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AudioTestSounds.h"
#include "platform/audio/FftAnalyser.h"

using namespace Quillfen::Platform;
using Quillfen::Test::SineFrames;
using WindowType = FftAnalyser::WindowType;

namespace {

constexpr int kRate = 48000;
constexpr int kWindow = 1024;
// 48000 / 1024 = 46.875 Hz per bin, so a tone on bin 40 is 1875 Hz.
constexpr double kBinHz = static_cast<double>(kRate) / kWindow;

// Spectrum (left channel) of a sine fed straight into the analyser.
std::vector<float> SpectrumOf(double hz, WindowType type, float amplitude = 0.5f) {
    FftAnalyser fft;
    EXPECT_TRUE(fft.SetWindowSize(kWindow));
    fft.SetWindowType(type);
    // Four windows' worth of frames, so that the latest 1024 are filled with the tone.
    std::vector<float> frames = SineFrames(kRate, 2, 4 * kWindow, hz, amplitude);
    fft.Process(frames.data(), 4 * kWindow, kRate);
    const FftSpectrum& s = fft.GetSpectrum();
    EXPECT_EQ(s.NumChannels, 2);
    EXPECT_EQ(s.Length, kWindow / 2);
    return s.Spectrum.empty() ? std::vector<float>{} : s.Spectrum[0];
}

int PeakBin(const std::vector<float>& bins) {
    // An empty list gives 0, as both iterators are then equal; a test that asserts bin 40 stops
    // there instead of indexing into nothing.
    return static_cast<int>(std::max_element(bins.begin(), bins.end()) - bins.begin());
}

// Strongest leakage from 5 to 10 bins away from the tone.
float Leakage(const std::vector<float>& bins, int peak) {
    // The end is exclusive, so with the peak at 40 this looks at bins 45 to 50. Starting 5 bins
    // out keeps the main lobe of the widest window out of the result; the caller must leave at
    // least 10 bins above the peak.
    return *std::max_element(bins.begin() + peak + 5, bins.begin() + peak + 11);
}

}  // namespace

TEST(FftAnalyserTest, SinePeaksAtItsBinWithItsAmplitude) {
    for (int type = 0; type <= 5; ++type) {
        SCOPED_TRACE(type);
        std::vector<float> bins = SpectrumOf(40 * kBinHz, static_cast<WindowType>(type));
        ASSERT_EQ(PeakBin(bins), 40);
        // The bin must read the sine's amplitude under every window type. A Hanning window, for
        // one, averages about a half, so its loss has to be made up for in the scaling.
        EXPECT_NEAR(bins[40], 0.5f, 0.02f);
    }
}

TEST(FftAnalyserTest, WindowsTradeLeakageAsExpected) {
    // Half-way between two bins: the worst case for leakage.
    const double hz = 40.5 * kBinHz;
    // Indexed by the numeric value of WindowType, which has to run from 0 to 5 here.
    float leak[6];
    for (int type = 0; type <= 5; ++type)
        leak[type] = Leakage(SpectrumOf(hz, static_cast<WindowType>(type)), 40);
    const auto at = [&](WindowType t) { return leak[static_cast<int>(t)]; };
    EXPECT_GT(at(WindowType::Rect), 2 * at(WindowType::Triangle));
    EXPECT_GT(at(WindowType::Rect), 2 * at(WindowType::Hamming));
    EXPECT_GT(at(WindowType::Hanning), 2 * at(WindowType::Blackman));
    EXPECT_GT(at(WindowType::Blackman), 2 * at(WindowType::BlackmanHarris));
    // Against a tone of amplitude 0.5 this is about 74 dB down.
    EXPECT_LT(at(WindowType::BlackmanHarris), 1e-4f);
}

TEST(FftAnalyserTest, WindowSizeMustBeAPowerOfTwoInRange) {
    FftAnalyser fft;
    // 64 and 32768 are powers of two but lie one step outside the accepted range, whose ends 128
    // and 16384 are tried below.
    for (int bad : {0, 100, 1000, 64, 32768}) EXPECT_FALSE(fft.SetWindowSize(bad)) << bad;
    // A refused size leaves the previous one, here the default, in force.
    EXPECT_EQ(fft.GetWindowSize(), 2048);
    for (int good : {128, 1024, 16384}) EXPECT_TRUE(fft.SetWindowSize(good)) << good;
    EXPECT_FALSE(fft.SetWindowType(6));
    EXPECT_FALSE(fft.SetWindowType(-1));
    EXPECT_TRUE(fft.SetWindowType(5));
    EXPECT_EQ(fft.GetWindowType(), WindowType::BlackmanHarris);
}

TEST(FftAnalyserTest, NoChannelsUntilSomethingPlaysAndAfterItStops) {
    FftAnalyser fft;
    EXPECT_EQ(fft.GetSpectrum().NumChannels, 0);
    std::vector<float> frames = SineFrames(kRate, 2, 4096, 1000.0);
    fft.Process(frames.data(), 4096, kRate);
    EXPECT_EQ(fft.GetSpectrum().NumChannels, 2);
    fft.Idle();
    EXPECT_EQ(fft.GetSpectrum().NumChannels, 0);
}

// Through the engine: a 1 kHz sound at 44.1 kHz, resampled to the 48 kHz device and played at
// pitch 1.4, must show up at 1.4 kHz with little else (the resampler's images stay low).
TEST(FftAnalyserTest, AnalyserAtTheHeadOfAGroupSeesPitchedMusic) {
    Quillfen::Test::VirtualAudio audio;
    ChannelGroup* group = audio.System().CreateChannelGroup("Music");
    auto fft = std::make_shared<FftAnalyser>();
    fft->SetWindowSize(4096);
    fft->SetWindowType(WindowType::BlackmanHarris);
    ASSERT_TRUE(group->AddDsp(0, fft));
    auto sound =
        Sound::FromMemory(Quillfen::Test::SineOgg(44100, 2, 44100, 1000.0), Sound::Mode::Stream, nullptr);
    ASSERT_TRUE(sound);
    Channel channel = audio.System().PlaySound(sound, group, false, true);
    channel.SetPitch(1.4f);
    audio.Run(0.5);
    const FftSpectrum& s = fft->GetSpectrum();
    ASSERT_EQ(s.NumChannels, 2);
    // The right channel this time; the direct tests look at the left one.
    const std::vector<float>& bins = s.Spectrum[1];
    const int peak = PeakBin(bins);
    const double binHz = 48000.0 / 4096;
    // A bin is 11.72 Hz wide and 1400 Hz falls at 119.47, between two bins, so the peak may be off
    // by up to one bin.
    EXPECT_NEAR(peak * binHz, 1400.0, binHz);
    double total = 0.0;
    double away = 0.0;
    for (int k = 0; k < static_cast<int>(bins.size()); ++k) {
        const double e = static_cast<double>(bins[static_cast<size_t>(k)]) * bins[static_cast<size_t>(k)];
        total += e;
        // The Blackman-Harris main lobe reaches about 4 bins to each side, so that much belongs to
        // the tone itself.
        if (std::abs(k - peak) > 4) away += e;
    }
    EXPECT_LT(away / total, 1e-4) << "more than -40 dB of energy away from the tone";

    channel.SetPaused(true);
    audio.Run(0.1);
    EXPECT_EQ(fft->GetSpectrum().NumChannels, 0);
    EXPECT_TRUE(group->RemoveDsp(fft.get()));
    EXPECT_EQ(group->NumDsps(), 0);
}

// Channel volume is heard by the group's analyser; the group's own volume comes after it.
TEST(FftAnalyserTest, ChannelVolumeScalesWhatTheAnalyserSees) {
    Quillfen::Test::VirtualAudio audio;
    ChannelGroup* group = audio.System().CreateChannelGroup("Music");
    auto fft = std::make_shared<FftAnalyser>();
    fft->SetWindowSize(kWindow);
    ASSERT_TRUE(group->AddDsp(0, fft));
    // Made at the device's own rate and played at normal pitch, so the tone stays exactly on bin
    // 40.
    auto sound = Sound::FromMemory(Quillfen::Test::SineOgg(kRate, 2, kRate, 40 * kBinHz, 0.5f),
                                   Sound::Mode::Stream, nullptr);
    Channel channel = audio.System().PlaySound(sound, group, false, true);
    group->SetVolume(0.1f);
    audio.Run(0.2);
    // If the group's volume were applied first, this would read 0.05.
    EXPECT_NEAR(fft->GetSpectrum().Spectrum[0][40], 0.5f, 0.03f);
    channel.SetVolume(0.5f);
    // 0.2 s is 9600 frames, over nine windows, so nothing heard at the old volume is left in the
    // spectrum.
    audio.Run(0.2);
    EXPECT_NEAR(fft->GetSpectrum().Spectrum[0][40], 0.25f, 0.02f);
}
