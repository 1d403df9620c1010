// The Ogg Vorbis decoder on bytes in memory: opening, the whole-file check (decoding every
// sample and seeking), and a streamed play with seeks taken from the input.
#include <vector>

#include "FuzzSupport.h"
#include "platform/audio/MusicCheck.h"
#include "platform/audio/VorbisDecoder.h"

using namespace Quillfen::Platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuillfenFuzz::Prepare();
    auto bytes = std::make_shared<const std::string>(QuillfenFuzz::Text(data, size));
    (void)MusicCheck::Memory(bytes);
    VorbisDecoder decoder;
    if (decoder.OpenMemory(bytes)) return 0;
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
    return 0;
}
