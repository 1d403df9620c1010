/*
 * Both factories store one kind of source, a path or shared bytes, and pass the new object to
 * Create, which opens a decoder to learn the format and applies the limits. A Sample is then
 * decoded to stereo floats through a second decoder, while a Stream keeps its source for
 * OpenDecoder to open later.
 */
#include "platform/audio/Sound.h"

namespace Quillfen::Platform {

std::shared_ptr<Sound> Sound::FromFile(const std::filesystem::path& path, Mode mode, AudioError* error) {
    auto sound = std::make_shared<Sound>();
    sound->m_path = path;
    return Create(std::move(sound), mode, error);
}

std::shared_ptr<Sound> Sound::FromMemory(std::string bytes, Mode mode, AudioError* error) {
    auto sound = std::make_shared<Sound>();
    sound->m_bytes = std::make_shared<const std::string>(std::move(bytes));
    return Create(std::move(sound), mode, error);
}

std::shared_ptr<Sound> Sound::Create(std::shared_ptr<Sound> sound, Mode mode, AudioError* error) {
    sound->m_mode = mode;
    VorbisDecoder decoder;
    AudioError e = sound->OpenDecoder(decoder);
    if (!e) {
        sound->m_info = decoder.GetInfo();
        if (sound->m_info.Channels > 2)
            e = {AudioError::Kind::CannotDecode, "only mono and stereo sounds play"};
    }
    if (!e && mode == Mode::Sample) {
        // Compared in frames: at 44100 Hz the limit is 1323000, and a sound of exactly that length
        // still passes.
        if (sound->m_info.LengthSamples > kMaxSampleSeconds * static_cast<uint64_t>(sound->m_info.SampleRate))
            e = {AudioError::Kind::CannotDecode, "sound too long to decode whole; stream it"};
        else
            e = sound->DecodeWhole();
    }
    // *error is written only on failure; after a success it keeps whatever the caller had in it.
    if (e) {
        if (error != nullptr) *error = e;
        return nullptr;
    }
    return sound;
}

AudioError Sound::OpenDecoder(VorbisDecoder& decoder) const {
    // Bytes take precedence; the path counts only when there are none.
    if (m_bytes) return decoder.OpenMemory(m_bytes);
    return decoder.OpenFile(m_path);
}

AudioError Sound::DecodeWhole() {
    VorbisDecoder decoder;
    if (AudioError e = OpenDecoder(decoder)) return e;
    // Exactly the declared length: a damaged tail is silence, so positions and length agree.
    m_pcm.assign(static_cast<size_t>(m_info.LengthSamples) * 2, 0.0f);
    uint64_t done = 0;
    while (done < m_info.LengthSamples) {
        int want = static_cast<int>(std::min<uint64_t>(4096, m_info.LengthSamples - done));
        int n = decoder.ReadStereo(m_pcm.data() + done * 2, want);
        if (n <= 0) break;
        done += static_cast<uint64_t>(n);
    }
    m_bytes.reset();  // the decoded frames are all a sample needs
    return {};
}

uint32_t Sound::LengthMs() const {
    if (m_info.SampleRate <= 0) return 0;
    // Multiplying first keeps the fraction of a second: 22050 frames at 44100 Hz give 500, where
    // dividing first would give 0.
    return static_cast<uint32_t>(m_info.LengthSamples * 1000 / static_cast<uint64_t>(m_info.SampleRate));
}

size_t Sound::MemoryBytes() const {
    return (m_bytes ? m_bytes->size() : 0) + m_pcm.size() * sizeof(float);
}

}  // namespace Quillfen::Platform
