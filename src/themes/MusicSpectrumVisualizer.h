#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/FftSpectrum.h"
#include "platform/engine/Component.h"
#include "themes/SpectrumBands.h"

namespace Quillfen::Platform {
class ChannelGroup;
class FftAnalyser;
}  // namespace Quillfen::Platform

namespace Quillfen {

class BarProcessor;

// Makes the music visible: an FFT analyser at the head of the music's channel group is read every
// m_timeStepUpdatedata seconds; each band (one spectrum bin, lowest first, or a stretch of octaves
// once the bands are spread) jumps up to a new peak and falls off by a step that grows by
// bufferAccelRate per analysis; bars and radio objects show the smoothed bands.
class MusicSpectrumVisualizer : public Platform::Component {
public:
    struct GroupBarProcess {
        std::vector<BarProcessor*> m_arrayBarProcessor;
    };

    // Scene settings, read when the component starts.
    void SetWindowShape(std::int32_t shape) { windowShape = shape; }
    // Bar i of every group shows band i; there is one band per bar of the first group.
    void SetBarGroups(std::vector<GroupBarProcess> groups) { m_listBarProcessor = std::move(groups); }
    // Every object of radio group i shows band i.
    void SetRadioGroups(std::vector<GroupBarProcess> groups) { m_listRadioProcesssor = std::move(groups); }

    // Seconds between analysis steps, and the fall-off after a peak (first step, growth per step).
    void SetTimeStep(float seconds) { m_timeStepUpdatedata = seconds; }
    void SetFallOff(float startSpeed, float accelRate) {
        bufferStartSpeed = startSpeed;
        bufferAccelRate = accelRate;
    }
    // Spreads the bands over the octaves of the music on a decibel scale instead of showing the
    // lowest bins one by one (see SpectrumBands).
    void SetSpreadBands(SpectrumBands::Settings settings) {
        m_spread = true;
        m_bands = SpectrumBands(settings);
    }
    const SpectrumBands& Bands() const { return m_bands; }
    const std::vector<float>& FreqBands() const { return freqBands; }

    // One analysis step on a spectrum (what Update does with the analyser's output).
    void AnalysisStep(const Platform::FftSpectrum& spectrum);

    const std::vector<float>& Samples() const { return samples; }
    const std::vector<float>& BandBuffer() const { return bandBuffer; }
    const std::vector<float>& BufferDecrease() const { return bufferDecrease; }
    const std::shared_ptr<Platform::FftAnalyser>& Analyser() const { return m_fft; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    float m_timeStepUpdatedata = 0.2f;
    std::int32_t windowSize = 512;
    std::int32_t windowShape = 0;
    float bufferStartSpeed = 0.005f;
    float bufferAccelRate = 1.2f;
    std::vector<GroupBarProcess> m_listBarProcessor;
    std::vector<GroupBarProcess> m_listRadioProcesssor;
    Platform::ChannelGroup* m_channelGroup = nullptr;
    std::shared_ptr<Platform::FftAnalyser> m_fft;
    std::vector<float> samples;
    std::vector<float> freqBands = std::vector<float>(7);
    std::vector<float> bandBuffer = std::vector<float>(7);
    std::vector<float> bufferDecrease = std::vector<float>(7);
    float m_currentTime = 0.0f;
    bool m_spread = false;
    SpectrumBands m_bands;
};

}  // namespace Quillfen
