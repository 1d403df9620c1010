/*
 * Keeps the volume and unit chain of a bus and sends the mixer a command after each change. The
 * chain travels as raw pointers, so m_dsps holds a reference to each unit in use, and a removed
 * unit goes to the system's Retire instead of being dropped at once. After release, SetVolume and
 * AddDsp do nothing.
 */
#include "platform/audio/ChannelGroup.h"

#include <algorithm>

#include "platform/audio/AudioDsp.h"
#include "platform/audio/AudioSystem.h"

namespace Quillfen::Platform {

// SendDsps fills c.Dsps by position without a bounds check, so the two limits must agree.
static_assert(ChannelGroup::kMaxDsps == AudioCommand::kMaxDsps);

void ChannelGroup::SetVolume(float volume) {
    if (m_released || !(volume >= 0.0f)) return;
    m_volume = volume;
    AudioCommand c;
    c.Type = AudioCommand::Kind::SetGroupVolume;
    c.Slot = m_index;
    c.Value = volume;
    m_system->Send(c);
}

bool ChannelGroup::AddDsp(int index, std::shared_ptr<AudioDsp> dsp) {
    if (m_released || !dsp || NumDsps() >= kMaxDsps) return false;
    if (std::find(m_dsps.begin(), m_dsps.end(), dsp) != m_dsps.end()) return false;
    // The upper bound is NumDsps() itself, not the last index, so a larger value appends the unit.
    index = std::clamp(index, 0, NumDsps());
    m_dsps.insert(m_dsps.begin() + index, std::move(dsp));
    SendDsps();
    return true;
}

bool ChannelGroup::RemoveDsp(const AudioDsp* dsp) {
    auto it = std::find_if(m_dsps.begin(), m_dsps.end(), [dsp](const auto& d) { return d.get() == dsp; });
    if (it == m_dsps.end()) return false;
    // Takes the reference out before the erase, which would otherwise drop what may be the last
    // one while the mixer still uses the raw pointer.
    std::shared_ptr<AudioDsp> removed = std::move(*it);
    m_dsps.erase(it);
    SendDsps();
    // The mixer may still hold the unit until it has applied the new chain.
    m_system->Retire(std::move(removed), m_system->m_sequence);
    return true;
}

std::shared_ptr<AudioDsp> ChannelGroup::GetDsp(int index) const {
    if (index < 0 || index >= NumDsps()) return nullptr;
    return m_dsps[static_cast<size_t>(index)];
}

void ChannelGroup::SendDsps() {
    AudioCommand c;
    c.Type = AudioCommand::Kind::SetGroupDsps;
    c.Slot = m_index;
    for (size_t i = 0; i < m_dsps.size(); ++i) c.Dsps[i] = m_dsps[i].get();
    m_system->Send(c);
}

void ChannelGroup::Stop() {
    for (int slot = 0; slot < AudioMixer::kMaxVoices; ++slot) {
        auto& r = m_system->m_records[static_cast<size_t>(slot)];
        if (r.State == AudioSystem::Record::Status::Playing && r.Group == this)
            m_system->StopChannel(r, slot);
    }
}

}  // namespace Quillfen::Platform
