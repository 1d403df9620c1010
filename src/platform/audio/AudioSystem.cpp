/*
 * Keeps one record for each mixer voice and tells the mixer about changes through numbered
 * commands. PlaySound claims a free record and sends StartVoice; later seeks, settings and stops
 * send commands of their own, whose numbers the record remembers. Update runs the virtual clock if
 * that backend is in use, then lets Reclaim free finished channels and dropped units. Nothing the
 * mixer may still read is freed before it reports the command that took it out of use. Playing
 * needs a successful Initialize first, and Release takes everything down again.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/audio/AudioDsp.h"
#include "platform/audio/AudioStream.h"
#include "platform/engine/Log.h"

namespace Quillfen::Platform {
namespace {

AudioSystem* g_current = nullptr;

}  // namespace

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() {
    Release();
}

AudioSystem* AudioSystem::Current() {
    return g_current;
}

bool AudioSystem::Initialize(const Settings& settings, std::string* error) {
    // Runs before the settings are checked, so a refused call still ends the earlier session.
    Release();
    if (settings.SampleRate < 8000 || settings.SampleRate > 192000 || settings.BufferFrames < 16 ||
        settings.BufferFrames > AudioMixer::kMaxFrames) {
        if (error != nullptr) *error = "unusable audio settings";
        return false;
    }
    m_origin = std::chrono::steady_clock::now();
    int rate = settings.SampleRate;
    m_bufferFrames = settings.BufferFrames;
    m_backend = Backend::Virtual;
    if (settings.RunMode == Mode::Device) {
        std::string reason;
        AudioDevice::Kind kind = m_device.Open(settings.SampleRate, settings.BufferFrames, &reason);
        if (kind == AudioDevice::Kind::None) {
            // Not even the dummy driver: the frame loop's own time drives the clock.
            Log::Warning("audio: " + reason + "; positions follow the frame time");
        } else {
            m_backend = kind == AudioDevice::Kind::Dummy ? Backend::Dummy : Backend::Device;
            // The device can settle on a rate other than the requested one, and the mixer must
            // count its frames at the rate that is really played.
            rate = m_device.SampleRate();
            m_bufferFrames = m_device.BufferFrames();
        }
    }
    m_mixer = std::make_unique<AudioMixer>(rate);
    m_scratch = std::make_unique<float[]>(2 * AudioMixer::kMaxFrames);
    // Slot 0 stays the master group: CreateChannelGroup searches from 1 and ReleaseChannelGroup
    // refuses index 0.
    m_groups.push_back(std::unique_ptr<ChannelGroup>(new ChannelGroup(this, 0, "Master")));
    if (m_backend == Backend::Device || m_backend == Backend::Dummy) {
        m_streaming.Start();
        // The device thread may ask for audio from here on, so the mixer has to exist already. It
        // is given the same origin that Now() measures from.
        m_device.Start(m_mixer.get(), m_origin);
    }
    g_current = this;
    return true;
}

void AudioSystem::Release() {
    if (m_backend == Backend::None) return;
    // Device and streaming thread end first, since they work with the samples, rings and units
    // freed below.
    m_device.Close();
    m_streaming.Stop();
    for (Record& r : m_records) {
        // Generations survive, so a handle from before cannot match a channel started after.
        const uint32_t generation = r.Generation;
        r = Record{};
        r.Generation = generation;
    }
    m_groups.clear();
    m_releasedGroups.clear();
    m_retiredDsps.clear();
    m_mixer.reset();
    m_backend = Backend::None;
    m_virtualTarget = 0.0;
    m_virtualFrames = 0;
    if (g_current == this) g_current = nullptr;
}

double AudioSystem::Now() const {
    // Counts mixed frames, not requested time, which matches the times MixVirtual passes to Mix:
    // 480 frames at 48000 Hz are 0.01 s.
    if (m_backend == Backend::Virtual)
        return m_mixer ? static_cast<double>(m_virtualFrames) / m_mixer->SampleRate() : 0.0;
    const std::chrono::duration<double> t = std::chrono::steady_clock::now() - m_origin;
    return t.count();
}

void AudioSystem::Update(double dt) {
    if (!m_mixer) return;
    // A dt of zero, below zero or NaN mixes nothing, but channels are still reclaimed.
    if (m_backend == Backend::Virtual && dt > 0.0) MixVirtual(dt);
    Reclaim();
}

void AudioSystem::MixVirtual(double dt) {
    const int rate = m_mixer->SampleRate();
    m_virtualTarget += dt;
    // The running total is rounded down, not each dt, so fractions carry over: at 22050 Hz two
    // steps of 0.01 s mix 220 and then 221 frames. The small addition keeps a total that lands
    // just under a whole frame from coming out one short.
    const auto target = static_cast<uint64_t>(std::floor(m_virtualTarget * rate + 1e-6));
    while (m_virtualFrames < target) {
        int n = static_cast<int>(std::min<uint64_t>(AudioMixer::kMaxFrames, target - m_virtualFrames));
        // The virtual clock has no streaming thread running ahead, so drop stale blocks and
        // decode for a fresh seek before mixing: a resume after a rewind plays at once.
        m_mixer->PrepareStreams();
        m_streaming.PumpAll();
        m_mixer->Mix(m_scratch.get(), n, static_cast<double>(m_virtualFrames) / rate);
        m_virtualFrames += static_cast<uint64_t>(n);
    }
}

void AudioSystem::Reclaim() {
    const uint64_t applied = m_mixer->AppliedCommand();
    for (size_t slot = 0; slot < m_records.size(); ++slot) {
        Record& r = m_records[slot];
        if (r.State == Record::Status::Playing) {
            VoiceStatus::Snapshot s = m_mixer->Status(static_cast<int>(slot)).Read();
            // An Ended from before the latest command does not count: a seek back may be on its
            // way, or the report may come from the slot's previous sound.
            if (s.Ended && s.AppliedCommand >= r.LastCommand) StopChannel(r, static_cast<int>(slot));
        }
        // applied was read before any StopVoice sent in this loop, so a channel stopped just above
        // waits for a later Update. Resetting the record drops its hold on the clip and destroys
        // the stream, which the voice may use until StopVoice is applied.
        if (r.State == Record::Status::Retiring && applied >= r.RetireAt) {
            uint32_t generation = r.Generation;
            r = Record{};
            r.Generation = generation;
        }
    }
    std::erase_if(m_retiredDsps, [applied](const auto& d) { return applied >= d.first; });
}

uint64_t AudioSystem::Send(AudioCommand command) {
    // Numbers start at 1 and are not reset by Release, so a new mixer, which starts at 0, has
    // applied none of them.
    command.Sequence = ++m_sequence;
    // In the virtual backend this same thread does the mixing, so waiting would never end; with a
    // device, the next callback makes room.
    while (!m_mixer->Send(command)) {
        // Full queue: the mixer has not run for a long while.
        if (m_backend == Backend::Virtual)
            m_mixer->ApplyCommands();
        else
            std::this_thread::yield();
    }
    return command.Sequence;
}

// Sends what the record holds, so a caller stores the new value there first. Flag and Value are
// both filled, and the mixer reads the one that fits the type.
uint64_t AudioSystem::SendVoice(Record& r, int slot, AudioCommand::Kind type) {
    AudioCommand c;
    c.Type = type;
    c.Slot = slot;
    c.Flag = type == AudioCommand::Kind::SetPaused ? r.Paused : r.Loop;
    c.Value = type == AudioCommand::Kind::SetPitch ? r.Pitch : r.Volume;
    r.LastCommand = Send(c);
    return r.LastCommand;
}

std::shared_ptr<Sound> AudioSystem::CreateSound(const std::filesystem::path& path, Sound::Mode mode,
                                                AudioError* error) {
    return Sound::FromFile(path, mode, error);
}

std::shared_ptr<Sound> AudioSystem::CreateSound(std::string bytes, Sound::Mode mode, AudioError* error) {
    return Sound::FromMemory(std::move(bytes), mode, error);
}

ChannelGroup* AudioSystem::CreateChannelGroup(const std::string& name) {
    if (!m_mixer) return nullptr;
    for (size_t i = 1; i < static_cast<size_t>(AudioMixer::kMaxGroups); ++i) {
        if (i >= m_groups.size()) m_groups.resize(i + 1);
        if (m_groups[i]) continue;
        m_groups[i].reset(new ChannelGroup(this, static_cast<int>(i), name));
        // The mixer keeps a slot's volume after its group is released; without this command a new
        // group would start at the old one's level.
        AudioCommand c;
        c.Type = AudioCommand::Kind::SetGroupVolume;
        c.Slot = static_cast<int>(i);
        c.Value = 1.0;
        Send(c);
        return m_groups[i].get();
    }
    Log::Warning("audio: no free channel group for " + name);
    return nullptr;
}

ChannelGroup* AudioSystem::FindChannelGroup(const std::string& name) const {
    // Creation does not check for a name already in use; among equal names the lowest slot is
    // returned. Slots of released groups are empty and skipped.
    for (const auto& g : m_groups)
        if (g && g->Name() == name) return g.get();
    return nullptr;
}

std::vector<ChannelGroup*> AudioSystem::ChannelGroups() const {
    std::vector<ChannelGroup*> groups;
    for (const auto& g : m_groups)
        if (g && !g->IsReleased()) groups.push_back(g.get());
    return groups;
}

void AudioSystem::ReleaseChannelGroup(ChannelGroup* group) {
    if (group == nullptr || group->m_released || group->m_index == 0) return;
    auto slot = static_cast<size_t>(group->m_index);
    if (slot >= m_groups.size() || m_groups[slot].get() != group) return;
    group->Stop();
    // Stop has already sent its commands, so m_sequence + 1 is the number of the next one, the
    // empty chain from SendDsps. If m_sequence is 41, the units are kept until 42 is applied.
    for (auto& dsp : group->m_dsps) Retire(dsp, m_sequence + 1);
    group->m_dsps.clear();
    group->SendDsps();
    group->m_released = true;
    // Moving the pointer empties the slot for a new group while the object lives on for callers
    // that still hold it.
    m_releasedGroups.push_back(std::move(m_groups[slot]));
}

void AudioSystem::SetMasterVolume(float volume) {
    // Written as a negation so that NaN is refused along with negative values.
    if (!m_mixer || !(volume >= 0.0f)) return;
    AudioCommand c;
    c.Type = AudioCommand::Kind::SetMasterVolume;
    c.Value = volume;
    Send(c);
}

void AudioSystem::Retire(std::shared_ptr<AudioDsp> dsp, uint64_t sequence) {
    m_retiredDsps.emplace_back(sequence, std::move(dsp));
}

Channel AudioSystem::PlaySound(std::shared_ptr<Sound> sound, ChannelGroup* group, bool paused, bool loop) {
    if (!m_mixer || !sound) return {};
    if (group == nullptr || group->m_released) group = GetMasterChannelGroup();
    auto free = std::find_if(m_records.begin(), m_records.end(),
                             [](const Record& r) { return r.State == Record::Status::Free; });
    if (free == m_records.end()) {
        Log::Warning("audio: every channel is busy");
        return {};
    }
    const int slot = static_cast<int>(free - m_records.begin());
    Record& r = *free;
    if (sound->GetMode() == Sound::Mode::Stream) {
        // Opened before the record is marked Playing, so a failure leaves the slot free.
        r.Stream = AudioStream::Open(sound);
        if (!r.Stream) {
            Log::Warning("audio: the sound's source cannot be opened again");
            return {};
        }
        r.Stream->SetLoop(loop);
    }
    r.State = Record::Status::Playing;
    // Handles to the slot's previous channel stop matching in Find: one made with generation 3 is
    // refused once this becomes 4.
    ++r.Generation;
    r.Group = group;
    r.Paused = paused;
    r.Loop = loop;
    r.Pitch = 1.0f;
    r.Volume = 1.0f;
    r.Epoch = 0;
    r.StartFrame = 0;
    r.Clock.Reset();
    AudioCommand c;
    c.Type = AudioCommand::Kind::StartVoice;
    c.Slot = slot;
    // The command carries bare pointers. The record's Clip and Stream own the data and hold it
    // until the voice is retired.
    c.Start.Pcm = sound->Pcm().empty() ? nullptr : sound->Pcm().data();
    c.Start.Length = sound->LengthSamples();
    c.Start.Stream = r.Stream.get();
    c.Start.SourceRate = sound->SampleRate();
    c.Start.Loop = loop;
    c.Start.Paused = paused;
    c.Start.Group = group->m_index;
    r.Clip = std::move(sound);
    if (r.Stream) {
        r.Stream->Request(0, 0);
        m_streaming.Add(r.Stream.get());
    }
    r.LastCommand = r.LastPosition = Send(c);
    return Channel(this, slot, r.Generation);
}

AudioSystem::Record* AudioSystem::Find(const Channel& channel) {
    return const_cast<Record*>(static_cast<const AudioSystem*>(this)->Find(channel));
}

const AudioSystem::Record* AudioSystem::Find(const Channel& channel) const {
    if (channel.m_system != this || channel.m_slot < 0 || channel.m_slot >= AudioMixer::kMaxVoices)
        return nullptr;
    const Record& r = m_records[static_cast<size_t>(channel.m_slot)];
    // A stopped channel is refused at once, even though its record stays in use until the mixer
    // has let go.
    if (r.State != Record::Status::Playing || r.Generation != channel.m_generation) return nullptr;
    return &r;
}

void AudioSystem::Seek(Record& r, int slot, uint64_t frame) {
    const uint64_t length = r.Clip->LengthSamples();
    // In a sound of 48000 frames, a seek to 50000 lands on 2000 when looping and on the end,
    // 48000, when not.
    if (frame >= length) frame = r.Loop ? frame % length : length;
    // Masked like the epoch in the stream's request, so that both sides still agree after the
    // wrap.
    r.Epoch = (r.Epoch + 1) & AudioStream::kEpochMask;
    r.StartFrame = frame;
    r.Clock.Reset();
    if (r.Stream) {
        r.Stream->Request(frame, r.Epoch);
        m_streaming.Wake();
    }
    AudioCommand c;
    c.Type = AudioCommand::Kind::Seek;
    c.Slot = slot;
    c.Frame = frame;
    c.Epoch = r.Epoch;
    r.LastCommand = r.LastPosition = Send(c);
}

double AudioSystem::PositionSamples(const Record& r, int slot) const {
    const double length = static_cast<double>(r.Clip->LengthSamples());
    VoiceStatus::Snapshot s = m_mixer->Status(slot).Read();
    double frames = static_cast<double>(r.StartFrame);
    // Until the mixer has applied the last start or seek, its status describes the earlier
    // position, so StartFrame alone is the answer.
    if (s.AppliedCommand >= r.LastPosition && s.Epoch == r.Epoch) frames += r.Clock.Position(s, Now());
    if (r.Loop) return std::fmod(frames, length);
    return std::min(frames, length);
}

void AudioSystem::StopChannel(Record& r, int slot) {
    // The stream leaves the streaming side now, but the mixer may read its ring until StopVoice is
    // applied, so the record becomes Retiring and not Free.
    if (r.Stream) m_streaming.Remove(r.Stream.get());
    AudioCommand c;
    c.Type = AudioCommand::Kind::StopVoice;
    c.Slot = slot;
    r.RetireAt = Send(c);
    r.State = Record::Status::Retiring;
}

int AudioSystem::ActiveChannels() const {
    return static_cast<int>(std::count_if(m_records.begin(), m_records.end(),
                                          [](const Record& r) { return r.State != Record::Status::Free; }));
}

size_t AudioSystem::BufferBytes() const {
    size_t bytes = 0;
    for (const Record& r : m_records) {
        // A stream counts with its full ring, however much is filled. Clips are counted per
        // channel, so one playing on two channels adds its size twice.
        if (r.Stream) bytes += AudioStream::BufferBytes();
        if (r.Clip && !r.Stream) bytes += r.Clip->Pcm().size() * sizeof(float);
    }
    return bytes;
}

}  // namespace Quillfen::Platform
