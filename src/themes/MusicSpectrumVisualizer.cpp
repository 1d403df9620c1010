/*
 * Hooks an FFT analyser into the music's channel group at start and, at a fixed interval, turns
 * its spectrum into levels for bars and radio objects. Data runs from the channels' bins into
 * samples, from there into freqBands, and then into bandBuffer, which holds the falling peaks that
 * are shown. Start must size these arrays before the first step. The analyser is taken off the
 * group again when the component is destroyed.
 */
#include "themes/MusicSpectrumVisualizer.h"

#include "audio/SoundManager.h"
#include "platform/audio/ChannelGroup.h"
#include "platform/audio/FftAnalyser.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "themes/BarProcessor.h"

namespace Quillfen {

void MusicSpectrumVisualizer::Start() {
    m_channelGroup = SoundManager::Instance().GetChannelGroup();
    m_fft = std::make_shared<Platform::FftAnalyser>();
    if (!m_fft->SetWindowType(windowShape))
        Platform::Log::Warning("spectrum: unknown window type " + std::to_string(windowShape));
    // An FFT window gives half as many useful bins as it has samples, so 512 entries in samples
    // need a window of 1024.
    if (!m_fft->SetWindowSize(windowSize * 2))
        Platform::Log::Warning("spectrum: unusable window size " + std::to_string(windowSize * 2));
    if (m_channelGroup == nullptr || !m_channelGroup->AddDsp(0, m_fft))
        Platform::Log::Warning("spectrum: no analyser on the music; the bars stay still");

    samples.assign(static_cast<std::size_t>(windowSize), 0.0f);
    // Without bar groups the three arrays keep the seven entries they were declared with.
    if (!m_listBarProcessor.empty()) {
        const std::size_t bands = m_listBarProcessor.front().m_arrayBarProcessor.size();
        freqBands.assign(bands, 0.0f);
        bandBuffer.assign(bands, 0.0f);
        bufferDecrease.assign(bands, 0.0f);
    }
}

// The group is held by a plain pointer, so it is followed only while the manager exists and still
// hands out that same group.
void MusicSpectrumVisualizer::OnDestroy() {
    // The music group outlives every level; a unit left behind would fill its chain.
    if (m_channelGroup != nullptr && SoundManager::HasInstance() &&
        SoundManager::Instance().GetChannelGroup() == m_channelGroup)
        m_channelGroup->RemoveDsp(m_fft.get());
    m_channelGroup = nullptr;
}

void MusicSpectrumVisualizer::Update() {
    m_currentTime += Platform::Time::DeltaTime();
    if (m_currentTime < m_timeStepUpdatedata) return;
    m_currentTime = 0.0f;
    if (m_fft) AnalysisStep(m_fft->GetSpectrum());
}

void MusicSpectrumVisualizer::AnalysisStep(const Platform::FftSpectrum& spectrum) {
    // The smaller of the two counts, so a NumChannels above the number of stored channels cannot
    // index past the end.
    const int channels = static_cast<int>(spectrum.Spectrum.size()) < spectrum.NumChannels
                             ? static_cast<int>(spectrum.Spectrum.size())
                             : spectrum.NumChannels;
    // With no channels the samples keep their last values, and the bars are still processed from
    // those.
    if (channels > 0) {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c) {
                const std::vector<float>& bins = spectrum.Spectrum[static_cast<std::size_t>(c)];
                if (i < bins.size()) sum += bins[i];
            }
            samples[i] = sum / static_cast<float>(channels);
        }
    }

    if (m_spread) {
        // Until the analyser has seen the music's rate, take the mixer's usual one.
        const int rate = spectrum.SampleRate > 0 ? spectrum.SampleRate : 48000;
        // At 48000 Hz and 512 samples one bin is 48000 / 1024 = 46.875 Hz wide.
        const float binHz = static_cast<float>(rate) / static_cast<float>(2 * samples.size());
        // The layout is redone only when the bin count or width changes, as when the real rate
        // replaces the fallback.
        if (m_bands.Bins() != static_cast<int>(samples.size()) || m_bands.BinHz() != binHz)
            m_bands.Layout(static_cast<int>(freqBands.size()), static_cast<int>(samples.size()), binHz);
        m_bands.Levels(samples, freqBands);
    } else {
        for (std::size_t i = 0; i < freqBands.size(); ++i) freqBands[i] = i < samples.size() ? samples[i] : 0.0f;
    }
    for (std::size_t i = 0; i < freqBands.size(); ++i) {
        if (freqBands[i] > bandBuffer[i]) {
            bandBuffer[i] = freqBands[i];
            bufferDecrease[i] = bufferStartSpeed;
        }
        // After a new peak both values are equal, so the fall begins at the next lower reading.
        // With a start of 0.005 and a rate of 1.2 the drops are 0.005, 0.006, 0.0072 and so on.
        if (freqBands[i] < bandBuffer[i]) {
            bandBuffer[i] -= bufferDecrease[i];
            bufferDecrease[i] *= bufferAccelRate;
        }
        if (bandBuffer[i] < 0.0f) bandBuffer[i] = 0.0f;
        for (GroupBarProcess& group : m_listBarProcessor) {
            if (i < group.m_arrayBarProcessor.size() && group.m_arrayBarProcessor[i] != nullptr)
                group.m_arrayBarProcessor[i]->UpdateDisplay(bandBuffer[i]);
        }
    }

    for (std::size_t i = 0; i < m_listRadioProcesssor.size() && i < bandBuffer.size(); ++i) {
        for (BarProcessor* radio : m_listRadioProcesssor[i].m_arrayBarProcessor) {
            if (radio != nullptr) radio->UpdateScaleRadio(bandBuffer[i]);
        }
    }
}

}  // namespace Quillfen
