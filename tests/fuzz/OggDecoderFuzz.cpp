// The Ogg Vorbis decoder on bytes in memory: the whole-file check (opening, decoding every
// sample, seeking) and, for music it accepts, a play with seeks taken from the input. Each input also
// runs with every page checksum made right, or nearly every mutation would stop at the page
// check and never reach the Vorbis decoder.
#include <ogg/ogg.h>

#include <vector>

#include "FuzzSupport.h"
#include "platform/audio/MusicCheck.h"
#include "platform/audio/VorbisDecoder.h"

using namespace Quillfen::Platform;

namespace {

std::string Resealed(std::string bytes) {
    for (size_t at = bytes.find("OggS"); at != std::string::npos; at = bytes.find("OggS", at + 1)) {
        if (at + 27 > bytes.size()) break;
        auto* header = reinterpret_cast<unsigned char*>(bytes.data() + at);
        const size_t segments = header[26];
        if (at + 27 + segments > bytes.size()) break;
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += header[27 + i];
        if (at + 27 + segments + body > bytes.size()) break;
        ogg_page page{header, static_cast<long>(27 + segments), header + 27 + segments,
                      static_cast<long>(body)};
        ogg_page_checksum_set(&page);
    }
    return bytes;
}

void Play(const uint8_t* data, size_t size, const std::shared_ptr<const std::string>& bytes) {
    // Music the check refuses never reaches the player.
    if (MusicCheck::Memory(bytes)) return;
    VorbisDecoder decoder;
    if (decoder.OpenMemory(bytes)) return;
    const uint64_t length = decoder.GetInfo().LengthSamples;
    std::vector<float> out(2 * 1024);
    // Seek targets from the last bytes, as a player's jumps would land anywhere.
    for (size_t i = 0; i < 4 && i < size; ++i) {
        const uint64_t target = length * data[size - 1 - i] / 255;
        (void)decoder.Seek(target);
        for (int block = 0; block < 8; ++block)
            if (decoder.ReadStereo(out.data(), 1024) == 0) break;
        float** planar = nullptr;
        (void)decoder.ReadPlanar(&planar, 512);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuillfenFuzz::Prepare();
    auto raw = std::make_shared<const std::string>(QuillfenFuzz::Text(data, size));
    Play(data, size, raw);
    auto resealed = std::make_shared<const std::string>(Resealed(*raw));
    if (*resealed != *raw) Play(data, size, resealed);
    return 0;
}
