#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class Node;
}

namespace Quillfen {

// One display of the music spectrum: a bar of segments that light up to the band's height, or a
// "radio" object that swells with the band and fires a burst on strong beats.
class BarProcessor : public Platform::Component {
public:
    // The burst effect's play action.
    using Burst = std::function<void()>;

    // segments: the bar's segments, bottom first (none for a radio object).
    explicit BarProcessor(std::vector<Platform::Node*> segments = {})
        : m_arraysObjectcaleBarProcess(std::move(segments)) {}

    void SetScaleIntensity(Platform::Vector3 intensity) { m_scaleIntensity = intensity; }
    void SetLimitToActiveFxRadio(float limit) { m_limitToActiveFxRadio = limit; }
    void SetOriginalScale(Platform::Vector3 scale) { m_originalScale = scale; }
    void SetParticleRadioActive(Burst burst) { m_particleRadioActive = std::move(burst); }

    // Lights segments k < sqrt(band) x (segments - 1), truncated.
    void UpdateDisplay(float band);
    // Scales the object to its base scale + intensity x sqrt(band); a strong band fires the burst,
    // at most once per m_timeCounting seconds.
    void UpdateScaleRadio(float band);

    std::int32_t ResizeAmount() const { return resizeAmount; }

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<Platform::Node*> m_arraysObjectcaleBarProcess;
    Platform::Vector3 m_scaleIntensity{0.2f, 0.2f, 0.2f};
    float m_limitToActiveFxRadio = 0.5f;
    Burst m_particleRadioActive;
    Platform::Vector3 m_originalScale{1.0f, 1.0f, 1.0f};
    std::int32_t scaleMultipler = 0;
    std::int32_t resizeAmount = 0;
    bool m_cantAtiveFx = false;
    float m_timeCounting = 0.1f;
    float m_currentTime = 0.0f;
};

}  // namespace Quillfen
