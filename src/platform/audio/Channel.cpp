/*
 * Looks up the record behind a copyable handle on every call, then reads that record or changes it
 * and sends the mixer the matching command. Setters for pause, pitch, volume and loop write the
 * record first, so their getters answer from it at once without waiting for the mixer. Positions
 * go through the system's Seek and PositionSamples instead. When the handle has no system or its
 * record is not found, setters return without effect and getters give zero, false or null.
 */
#include "platform/audio/Channel.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioStream.h"
#include "platform/audio/AudioSystem.h"

namespace Quillfen::Platform {

bool Channel::IsValid() const {
    return m_system != nullptr && m_system->Find(*this) != nullptr;
}

bool Channel::IsPlaying() const {
    if (m_system == nullptr) return false;
    const auto* r = m_system->Find(*this);
    if (r == nullptr) return false;
    // The mixer's Ended status may predate the latest command. While LastCommand is above the last
    // applied command, the channel counts as playing even if Ended is set, so a command still on
    // its way is not mistaken for a finished sound.
    return !m_system->m_mixer->Status(m_slot).Read().Ended ||
           r->LastCommand > m_system->m_mixer->AppliedCommand();
}

void Channel::SetPosition(uint32_t ms) {
    auto* r = m_system != nullptr ? m_system->Find(*this) : nullptr;
    if (r == nullptr) return;
    // Rounded up, so that reading back (rounded down) gives ms again at any rate of 1 kHz or more.
    const uint64_t rate = static_cast<uint64_t>(r->Clip->SampleRate());
    // At 44100 Hz, 1 ms is 44.1 samples and becomes 45, and GetPosition then computes 45000 /
    // 44100 = 1. Rounding down to 44 would read back as 0.
    m_system->Seek(*r, m_slot, (uint64_t{ms} * rate + 999) / 1000);
}

void Channel::SetPositionSamples(uint64_t sample) {
    auto* r = m_system != nullptr ? m_system->Find(*this) : nullptr;
    if (r != nullptr) m_system->Seek(*r, m_slot, sample);
}

double Channel::GetPositionSamples() const {
    const auto* r = m_system != nullptr ? m_system->Find(*this) : nullptr;
    return r != nullptr ? m_system->PositionSamples(*r, m_slot) : 0.0;
}

uint32_t Channel::GetPosition() const {
    const auto* r = m_system != nullptr ? m_system->Find(*this) : nullptr;
    if (r == nullptr) return 0;
    const double frames = m_system->PositionSamples(*r, m_slot);
    const double whole = std::floor(frames);
    // Integer arithmetic on the whole samples keeps a position that was set exact.
    const auto ms = (static_cast<uint64_t>(whole) * 1000 + static_cast<uint64_t>((frames - whole) * 1000)) /
                    static_cast<uint64_t>(r->Clip->SampleRate());
    return static_cast<uint32_t>(ms);
}

void Channel::SetPaused(bool paused) {
    auto* r = m_system != nullptr ? m_system->Find(*this) : nullptr;
    if (r == nullptr) return;
    r->Paused = paused;
    m_system->SendVoice(*r, m_slot, AudioCommand::Kind::SetPaused);
}

bool Channel::GetPaused() const {
    const auto* r = m_system != nullptr ? m_system->Find(*this) : nullptr;
    return r != nullptr && r->Paused;
}

void Channel::SetPitch(float pitch) {
    auto* r = m_system != nullptr ? m_system->Find(*this) : nullptr;
    // The negated comparison refuses NaN along with negative values, which a plain pitch < 0 would
    // let through. A pitch of 0 is accepted.
    if (r == nullptr || !(pitch >= 0.0f)) return;
    r->Pitch = std::min(pitch, 8.0f);
    m_system->SendVoice(*r, m_slot, AudioCommand::Kind::SetPitch);
}

float Channel::GetPitch() const {
    const auto* r = m_system != nullptr ? m_system->Find(*this) : nullptr;
    return r != nullptr ? r->Pitch : 0.0f;
}

void Channel::SetVolume(float volume) {
    auto* r = m_system != nullptr ? m_system->Find(*this) : nullptr;
    // The same NaN-proof test as in SetPitch, but with no upper limit, so volumes above 1 are
    // kept.
    if (r == nullptr || !(volume >= 0.0f)) return;
    r->Volume = volume;
    m_system->SendVoice(*r, m_slot, AudioCommand::Kind::SetVolume);
}

float Channel::GetVolume() const {
    const auto* r = m_system != nullptr ? m_system->Find(*this) : nullptr;
    return r != nullptr ? r->Volume : 0.0f;
}

void Channel::SetLoop(bool loop) {
    auto* r = m_system != nullptr ? m_system->Find(*this) : nullptr;
    // Returning on an unchanged value also spares a streamed sound the restart below.
    if (r == nullptr || r->Loop == loop) return;
    r->Loop = loop;
    m_system->SendVoice(*r, m_slot, AudioCommand::Kind::SetLoop);
    if (r->Stream) {
        // The stream may have decoded past the loop point already: restart it where we are.
        r->Stream->SetLoop(loop);
        // The cast drops the fraction, so the stream restarts on the whole sample at or just
        // before the current position.
        m_system->Seek(*r, m_slot, static_cast<uint64_t>(m_system->PositionSamples(*r, m_slot)));
    }
}

bool Channel::GetLoop() const {
    const auto* r = m_system != nullptr ? m_system->Find(*this) : nullptr;
    return r != nullptr && r->Loop;
}

void Channel::Stop() {
    auto* r = m_system != nullptr ? m_system->Find(*this) : nullptr;
    if (r != nullptr) m_system->StopChannel(*r, m_slot);
}

const Sound* Channel::GetSound() const {
    const auto* r = m_system != nullptr ? m_system->Find(*this) : nullptr;
    return r != nullptr ? r->Clip.get() : nullptr;
}

ChannelGroup* Channel::GetGroup() const {
    const auto* r = m_system != nullptr ? m_system->Find(*this) : nullptr;
    return r != nullptr ? r->Group : nullptr;
}

}  // namespace Quillfen::Platform
