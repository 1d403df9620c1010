#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "AudioTestSongs.h"
#include "platform/audio/ChannelGroup.h"
#include "platform/audio/FftAnalyser.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "themes/BarProcessor.h"
#include "themes/MusicSpectrumVisualizer.h"

using namespace Quillfen;
using Platform::FftSpectrum;
using Platform::Node;

namespace {

constexpr int kSegments = 11;

// A level scene with one group of bars (band i on bar i) and one radio group per band.
class MusicSpectrumVisualizerTest : public QuillfenTest::SoundFixture {
protected:
    void Open(int bands, int windowShape = 3, const std::function<void(MusicSpectrumVisualizer&)>& settings = {}) {
        LoadTestScene(static_cast<int>(SceneID::MainGame), [&](Platform::Scene& scene) {
            Node* root = scene.CreateNode("Visualizer");
            MusicSpectrumVisualizer::GroupBarProcess bars;
            std::vector<MusicSpectrumVisualizer::GroupBarProcess> radios;
            for (int b = 0; b < bands; ++b) {
                Node* bar = scene.CreateNode("Bar", root);
                std::vector<Node*> segmentNodes;
                for (int k = 0; k < kSegments; ++k) segmentNodes.push_back(scene.CreateNode("Segment", bar));
                segments.push_back(segmentNodes);
                bars.m_arrayBarProcessor.push_back(bar->AddComponent<BarProcessor>(segmentNodes));
                BarProcessor* radio = scene.CreateNode("Radio", root)->AddComponent<BarProcessor>();
                radio->SetParticleRadioActive([this]() { ++bursts; });
                radios.push_back({{radio}});
                this->radios.push_back(radio);
            }
            visualizer = root->AddComponent<MusicSpectrumVisualizer>();
            visualizer->SetWindowShape(windowShape);
            visualizer->SetBarGroups({bars});
            visualizer->SetRadioGroups(radios);
            if (settings) settings(*visualizer);
        });
        Frames(1);  // Start
    }
    // A spectrum of one value per bin on two channels.
    static FftSpectrum Spectrum(std::vector<float> bins) {
        FftSpectrum s;
        s.Length = static_cast<int>(bins.size());
        s.NumChannels = 2;
        s.Spectrum = {bins, bins};
        return s;
    }
    int Lit(int bar) const {
        int lit = 0;
        for (Node* n : segments[static_cast<std::size_t>(bar)]) lit += n->ActiveSelf() ? 1 : 0;
        return lit;
    }

    MusicSpectrumVisualizer* visualizer = nullptr;
    std::vector<std::vector<Node*>> segments;
    std::vector<BarProcessor*> radios;
    int bursts = 0;
};

}  // namespace

TEST_F(MusicSpectrumVisualizerTest, AnalyserSitsAtTheHeadOfTheMusicGroupWhileTheSceneLives) {
    Open(4, 2);
    Platform::ChannelGroup* group = Sound().GetChannelGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->NumDsps(), 1);
    EXPECT_EQ(group->GetDsp(0), visualizer->Analyser());
    EXPECT_EQ(visualizer->Analyser()->GetWindowSize(), 1024);
    EXPECT_EQ(visualizer->Analyser()->GetWindowType(), Platform::FftAnalyser::WindowType::Hamming);
    EXPECT_EQ(visualizer->Samples().size(), 512u);
    EXPECT_EQ(visualizer->BandBuffer().size(), 4u);
    // Levels come and go; the music group must not collect their analysers.
    for (int level = 0; level < 6; ++level) {
        Platform::SceneLoader::LoadScene(static_cast<int>(SceneID::GameResult));
        Frames(1);
        EXPECT_EQ(group->NumDsps(), 0);
        Open(4);
        EXPECT_EQ(group->NumDsps(), 1);
    }
}

TEST_F(MusicSpectrumVisualizerTest, BandFallsOffByAGrowingStepUntilZero) {
    Open(3);
    visualizer->AnalysisStep(Spectrum({0.05f, 0.2f, 0.0f, 0.9f}));
    EXPECT_FLOAT_EQ(visualizer->BandBuffer()[0], 0.05f);
    EXPECT_FLOAT_EQ(visualizer->BufferDecrease()[0], 0.005f);
    const FftSpectrum silence = Spectrum({0.0f, 0.0f, 0.0f, 0.0f});
    std::vector<float> steps;
    float last = visualizer->BandBuffer()[0];
    while (visualizer->BandBuffer()[0] > 0.0f && steps.size() < 100) {
        visualizer->AnalysisStep(silence);
        steps.push_back(last - visualizer->BandBuffer()[0]);
        last = visualizer->BandBuffer()[0];
    }
    ASSERT_GE(steps.size(), 3u);
    EXPECT_NEAR(steps[0], 0.005f, 1e-7f);
    EXPECT_NEAR(steps[1], 0.006f, 1e-7f);
    EXPECT_NEAR(steps[2], 0.0072f, 1e-7f);
    for (std::size_t i = 3; i + 1 < steps.size(); ++i) EXPECT_NEAR(steps[i], steps[i - 1] * 1.2f, 1e-6f);
    EXPECT_EQ(visualizer->BandBuffer()[0], 0.0f) << "held at 0, never below";
    // A new peak resets the step.
    visualizer->AnalysisStep(Spectrum({0.3f, 0.0f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(visualizer->BandBuffer()[0], 0.3f);
    EXPECT_FLOAT_EQ(visualizer->BufferDecrease()[0], 0.005f);
}

TEST_F(MusicSpectrumVisualizerTest, BarsLightToTheSquareRootOfTheBand) {
    Open(3);
    visualizer->AnalysisStep(Spectrum({0.25f, 1.0f, 0.0f}));
    EXPECT_EQ(Lit(0), 5);
    for (int k = 0; k < kSegments; ++k)
        EXPECT_EQ(segments[0][static_cast<std::size_t>(k)]->ActiveSelf(), k < 5);
    EXPECT_EQ(Lit(1), 10) << "a full band lights segment count - 1";
    EXPECT_EQ(Lit(2), 0);
    // Nothing through the analyser: every bar holds its height.
    FftSpectrum none;
    visualizer->AnalysisStep(none);
    visualizer->AnalysisStep(none);
    EXPECT_EQ(Lit(0), 5);
    EXPECT_FLOAT_EQ(visualizer->BandBuffer()[1], 1.0f);
}

TEST_F(MusicSpectrumVisualizerTest, RadioSwellsAndBurstsAtMostOncePerTenthOfASecond) {
    Open(2);
    Run(0.2);  // the cool-down has run out once
    visualizer->AnalysisStep(Spectrum({0.36f, 0.16f}));
    EXPECT_NEAR(radios[0]->GetNode().GetLocalScale().x, 1.12f, 1e-6f);
    EXPECT_NEAR(radios[1]->GetNode().GetLocalScale().y, 1.08f, 1e-6f);
    EXPECT_EQ(bursts, 1) << "only the band above 0.5 after the square root bursts";
    for (int frame = 1; frame <= 12; ++frame) {
        Frames(1);
        visualizer->AnalysisStep(Spectrum({0.36f, 0.16f}));
        // 1/60 s frames: the cool-down of 0.1 s ends on the sixth frame.
        EXPECT_EQ(bursts, frame < 6 ? 1 : frame < 12 ? 2 : 3) << "frame " << frame;
    }
}

// End to end through the audio engine: a tone in the music, then silence. The analyser sees the
// tone's bin, and once it stops the band falls off by 0.005, 0.006, 0.0072 per analysis.
TEST_F(MusicSpectrumVisualizerTest, MusicDrivesTheBandsThroughTheAnalyser) {
    // Bin width 48000 / 1024 = 46.875 Hz; bin 4 is 187.5 Hz.
    QuillfenTest::WriteDataFile("Music/tone.ogg", QuillfenTest::SongOgg(6.0, 48000, 1.0, 0.5f, 187.5));
    QuillfenTest::WriteDataFile("Music/tone.json", QuillfenTest::ChartJson());
    Open(8, 0);
    Sound().LoadSong(Song(1, "tone", false));
    Sound().PlaySong(0.0f);
    Run(0.9);
    const float peak = visualizer->BandBuffer()[4];
    EXPECT_GT(peak, 0.2f);
    EXPECT_GT(peak, 10.0f * visualizer->BandBuffer()[1]) << "the tone's own bin stands out";
    // Every change of the band after the tone has stopped, frame by frame.
    std::vector<float> drops;
    float last = visualizer->BandBuffer()[4];
    for (int frame = 0; frame < 72 && drops.size() < 4; ++frame) {
        Frames(1);
        const float now = visualizer->BandBuffer()[4];
        if (now > last) drops.clear();  // still the tone (or its decay): a new peak
        if (now < last) drops.push_back(last - now);
        last = now;
    }
    ASSERT_EQ(drops.size(), 4u);
    EXPECT_NEAR(drops[0], 0.005f, 1e-6f);
    EXPECT_NEAR(drops[1], 0.006f, 1e-6f);
    EXPECT_NEAR(drops[2], 0.0072f, 1e-6f);
    EXPECT_NEAR(drops[3], 0.00864f, 1e-6f);
}

// The themes' bars: bands spread over the octaves, read twenty times a second with a quick
// fall-off. A tone lights the bar of its octave and leaves the far ones dark; silence puts every
// bar back at rest.
TEST_F(MusicSpectrumVisualizerTest, SpreadBarsFollowAToneAndRestInSilence) {
    QuillfenTest::WriteDataFile("Music/tone.ogg", QuillfenTest::SongOgg(6.0, 48000, 1.0, 0.3f, 1000.0));
    QuillfenTest::WriteDataFile("Music/tone.json", QuillfenTest::ChartJson());
    Open(8, 3, [](MusicSpectrumVisualizer& v) {
        v.SetSpreadBands({});
        v.SetTimeStep(0.05f);
        v.SetFallOff(0.02f, 1.2f);
    });
    Sound().LoadSong(Song(1, "tone", false));
    Sound().PlaySong(0.0f);
    Run(0.8);
    const SpectrumBands& bands = visualizer->Bands();
    ASSERT_EQ(bands.Bands(), 8);
    const int bin = static_cast<int>(std::lround(1000.0 / bands.BinHz()));
    int covering = 0;
    while (covering + 1 < 8 && bands.FirstBin(covering + 1) <= bin) ++covering;
    EXPECT_GE(Lit(covering), 8) << "bar " << covering;
    for (int bar = 0; bar < 8; ++bar)
        if (std::abs(bar - covering) > 1) {
            EXPECT_EQ(Lit(bar), 0) << "bar " << bar;
        }
    Run(1.5);
    for (int bar = 0; bar < 8; ++bar) EXPECT_EQ(Lit(bar), 0) << "bar " << bar << " after the tone";
}
