/*
 * Decodes a whole Vorbis stream from a file or from memory, then tries two seeks, and returns a
 * default AudioError when all of it succeeds. Both entry points only open the decoder and share
 * CheckOpened for the rest, which passes an opening error straight back.
 */
#include "platform/audio/MusicCheck.h"

#include <vector>

#include "platform/audio/VorbisDecoder.h"

namespace Quillfen::Platform {
namespace {

AudioError Refuse(std::string message) {
    return {AudioError::Kind::CannotDecode, std::move(message)};
}

AudioError CheckOpened(AudioError opened, VorbisDecoder& decoder) {
    if (opened) return opened;
    const VorbisDecoder::Info info = decoder.GetInfo();
    if (info.Channels > 2) return Refuse("only mono and stereo music plays");
    std::vector<float> buffer(2 * 4096);
    uint64_t decoded = 0;
    while (int n = decoder.ReadStereo(buffer.data(), 4096)) decoded += static_cast<uint64_t>(n);
    // Damage is tested before the length, so that a stream both damaged and short is refused with
    // the more exact reason.
    if (decoder.Damaged()) return Refuse("damaged audio after sample " + std::to_string(decoded));
    if (decoded != info.LengthSamples)
        return Refuse("only " + std::to_string(decoded) + " of its " + std::to_string(info.LengthSamples) +
                      " samples decode");
    // Play starts from the beginning and may jump (a continue, a preview): both must land.
    float frame[2];
    // The middle comes first, so the seek to 0 has to go back from there. Reading one frame after
    // each seek shows that decoding really resumes.
    for (uint64_t at : {info.LengthSamples / 2, uint64_t{0}}) {
        if (!decoder.Seek(at) || decoder.ReadStereo(frame, 1) != 1)
            return Refuse("cannot seek to sample " + std::to_string(at));
    }
    return {};
}

}  // namespace

AudioError MusicCheck::File(const std::filesystem::path& path) {
    VorbisDecoder decoder;
    AudioError opened = decoder.OpenFile(path);
    return CheckOpened(std::move(opened), decoder);
}

AudioError MusicCheck::Memory(std::shared_ptr<const std::string> bytes) {
    VorbisDecoder decoder;
    AudioError opened = decoder.OpenMemory(std::move(bytes));
    return CheckOpened(std::move(opened), decoder);
}

}  // namespace Quillfen::Platform
