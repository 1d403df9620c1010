#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioError.h"

namespace Quillfen::Platform {

// Music files from outside the game turned into what the game stores: any supported file to PCM,
// and a file to the Ogg Vorbis bytes a song's music is kept as. The format is told by the file's
// first bytes, never by its name: Ogg Vorbis (kept as it is, once it decodes whole), MP3 (through
// libmpg123), FLAC and WAV (through libsndfile). Anything else is refused with what it is.
class MusicFileDecoder {
public:
    enum class Format { Unknown, OggVorbis, Mp3, Flac, Wav };

    struct Pcm {
        std::vector<float> interleaved;  // frames x channels samples in [-1, 1]
        int channels = 0;
        int sampleRate = 0;
        double Seconds() const;
    };

    // Longest music accepted: decoded whole, a longer file would take more memory than a song
    // is worth.
    static constexpr double MaxSeconds = 20 * 60;

    static Format Detect(std::string_view head);
    static const char* Name(Format format);

    // The whole file as PCM (at most two channels: more are mixed down to stereo).
    static AudioError Decode(const std::filesystem::path& path, Pcm& out);

    // The file as Ogg Vorbis bytes: an Ogg Vorbis file as it is after a whole-file check, any
    // other supported file decoded and encoded. format tells what the file was.
    static AudioError ToOggVorbis(const std::filesystem::path& path, std::string& ogg, Format& format,
                                  float quality = 0.5f);
};

}  // namespace Quillfen::Platform
