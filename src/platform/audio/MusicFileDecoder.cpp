/*
 * Recognises a music file by its first bytes, decodes it to interleaved float samples in memory
 * and can re-encode the result as Ogg Vorbis. Decode hands FLAC and WAV to libsndfile, MP3 to
 * mpg123 and Ogg to VorbisDecoder; the first two pass their blocks through Append, which limits
 * channels and length. ToOggVorbis copies a file that is already Ogg Vorbis and sends the others
 * through Decode and the encoder.
 */
#include "platform/audio/MusicFileDecoder.h"

#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "platform/audio/MusicCheck.h"
#include "platform/audio/OggVorbisEncoder.h"
#include "platform/audio/VorbisDecoder.h"
#include "platform/engine/PlainText.h"

namespace Quillfen::Platform {
namespace {

AudioError CannotRead(std::string message) {
    return {AudioError::Kind::CannotRead, std::move(message)};
}
AudioError CannotDecode(std::string message) {
    return {AudioError::Kind::CannotDecode, std::move(message)};
}

// Reads up to count bytes. readable tells only whether the file opened, so an empty file counts as
// readable and gives an empty string.
std::string Head(const std::filesystem::path& path, std::size_t count, bool& readable) {
    std::ifstream in(path, std::ios::binary);
    readable = static_cast<bool>(in);
    std::string head(count, '\0');
    in.read(head.data(), static_cast<std::streamsize>(count));
    // Cutting to the bytes that really arrived keeps the '\0' filler from being taken for content
    // when the file is shorter than count.
    head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return head;
}

// Appends frames, mixing more than two channels down to stereo; false past the longest music.
bool Append(MusicFileDecoder::Pcm& out, const float* frames, std::size_t count, int channels) {
    const int kept = std::min(channels, 2);
    for (std::size_t f = 0; f < count; ++f) {
        const float* frame = frames + f * static_cast<std::size_t>(channels);
        if (channels <= 2) {
            out.interleaved.insert(out.interleaved.end(), frame, frame + kept);
            continue;
        }
        // Odd channels to the left, even to the right, as most layouts put them.
        float left = 0, right = 0;
        for (int c = 0; c < channels; ++c) (c % 2 == 0 ? left : right) += frame[c];
        // (channels + 1) / 2 counts the even indices and channels / 2 the odd ones: with 5
        // channels the left sum is divided by 3 and the right by 2. The clamp catches float
        // samples that lie outside the nominal range.
        const float half = static_cast<float>((channels + 1) / 2);
        out.interleaved.push_back(std::clamp(left / half, -1.0f, 1.0f));
        out.interleaved.push_back(std::clamp(right / static_cast<float>(channels / 2), -1.0f, 1.0f));
    }
    // Seconds() is 0 while channels or sampleRate is unset, so callers must fill in both before
    // the first Append for the limit to work. The test comes after the frames are in, so out can
    // run over by up to one block.
    return out.Seconds() <= MusicFileDecoder::MaxSeconds;
}

AudioError TooLong() {
    char text[96];
    std::snprintf(text, sizeof text, "longer than %d minutes", static_cast<int>(MusicFileDecoder::MaxSeconds / 60));
    return CannotDecode(text);
}

AudioError DecodeWithSndfile(const std::filesystem::path& path, MusicFileDecoder::Pcm& out) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return CannotDecode(std::string("not a readable sound file: ") + sf_strerror(nullptr));
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> closer(file, sf_close);
    // The code below relies on these ranges: channels sizes the buffer and samplerate is the
    // divisor in the length test.
    if (info.channels < 1 || info.channels > 64 || info.samplerate < 8000 || info.samplerate > 192000)
        return CannotDecode("unusable channel count or sample rate");
    // Refuses a long file by its declared length before decoding starts; Append still measures
    // what really arrives.
    if (static_cast<double>(info.frames) / info.samplerate > MusicFileDecoder::MaxSeconds) return TooLong();
    out.channels = std::min(info.channels, 2);
    out.sampleRate = info.samplerate;
    std::vector<float> buffer(4096 * static_cast<std::size_t>(info.channels));
    sf_count_t total = 0;
    while (true) {
        // The call counts frames, not floats, so 4096 matches a buffer of 4096 * channels floats.
        const sf_count_t n = sf_readf_float(file, buffer.data(), 4096);
        if (n <= 0) break;
        total += n;
        if (!Append(out, buffer.data(), static_cast<std::size_t>(n), info.channels)) return TooLong();
    }
    // The loop ends in the same way at the end of the file and on a read error; sf_error tells the
    // two apart.
    if (sf_error(file) != SF_ERR_NO_ERROR) return CannotDecode(std::string("damaged: ") + sf_strerror(file));
    if (total == 0) return CannotDecode("holds no audio");
    return {};
}

AudioError DecodeMp3(const std::filesystem::path& path, MusicFileDecoder::Pcm& out) {
    int err = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &err);
    if (handle == nullptr) return CannotDecode("cannot start the MP3 decoder");
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> closer(handle, [](mpg123_handle* h) {
        mpg123_close(h);
        mpg123_delete(h);
    });
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clears the accepted output formats, so that the loop allows only 32-bit float in mono or
    // stereo at the listed rates. That is why the bytes read below can be copied straight into
    // floats, and why channels needs no mixing down.
    mpg123_format_none(handle);
    for (const long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open(handle, path.c_str()) != MPG123_OK)
        return CannotDecode(std::string("not a readable MP3 file: ") + mpg123_strerror(handle));
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || channels < 1)
        return CannotDecode(std::string("no MP3 audio found: ") + mpg123_strerror(handle));
    out.channels = channels;
    out.sampleRate = static_cast<int>(rate);
    std::vector<unsigned char> buffer(16384);
    while (true) {
        std::size_t done = 0;
        const int rc = mpg123_read(handle, buffer.data(), buffer.size(), &done);
        // done counts bytes: a full buffer of 16384 holds 2048 stereo frames of 8 bytes each.
        const std::size_t frames = done / (sizeof(float) * static_cast<std::size_t>(channels));
        std::vector<float> samples(frames * static_cast<std::size_t>(channels));
        std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(float));
        // Samples are appended before rc is examined, because a read can deliver audio together
        // with a status other than MPG123_OK.
        if (!Append(out, samples.data(), frames, channels)) return TooLong();
        if (rc == MPG123_DONE) break;
        if (rc == MPG123_NEW_FORMAT) {
            long r = 0;
            int c = 0, e = 0;
            mpg123_getformat(handle, &r, &c, &e);
            // A notice that repeats the same format is accepted and reading goes on. A different
            // one is refused, because Pcm holds a single rate and channel count for all its
            // samples.
            if (r != rate || c != channels) return CannotDecode("the MP3 changes its format part way");
            continue;
        }
        if (rc != MPG123_OK) return CannotDecode(std::string("damaged MP3: ") + mpg123_strerror(handle));
    }
    if (out.interleaved.empty()) return CannotDecode("holds no audio");
    return {};
}

AudioError DecodeOgg(const std::filesystem::path& path, MusicFileDecoder::Pcm& out) {
    // The check decodes the file once with a decoder of its own, so the one below starts at the
    // beginning and its loop need not test for damage again.
    if (AudioError checked = MusicCheck::File(path)) return checked;
    VorbisDecoder decoder;
    if (AudioError opened = decoder.OpenFile(path)) return opened;
    const auto& info = decoder.GetInfo();
    if (static_cast<double>(info.LengthSamples) / info.SampleRate > MusicFileDecoder::MaxSeconds) return TooLong();
    // Two channels even for a mono file, since ReadStereo fills two floats per frame; the loop
    // below therefore keeps 2 * n floats for n frames.
    out.channels = 2;
    out.sampleRate = info.SampleRate;
    std::vector<float> buffer(2 * 4096);
    while (const int n = decoder.ReadStereo(buffer.data(), 4096))
        out.interleaved.insert(out.interleaved.end(), buffer.begin(), buffer.begin() + 2 * n);
    return {};
}

}  // namespace

double MusicFileDecoder::Pcm::Seconds() const {
    if (channels <= 0 || sampleRate <= 0) return 0;
    // The vector counts floats, not frames: 88200 floats in 2 channels at 44100 Hz make one
    // second.
    return static_cast<double>(interleaved.size()) / channels / sampleRate;
}

MusicFileDecoder::Format MusicFileDecoder::Detect(std::string_view head) {
    if (head.substr(0, 4) == "OggS") return Format::OggVorbis;
    if (head.substr(0, 4) == "fLaC") return Format::Flac;
    // RIFF also wraps other kinds of content, so the form type at byte 8 must be WAVE; the four
    // bytes between hold a size and are skipped. The length test also keeps substr(8, 4) from
    // throwing on a short head.
    if (head.size() >= 12 && head.substr(0, 4) == "RIFF" && head.substr(8, 4) == "WAVE") return Format::Wav;
    if (head.substr(0, 3) == "ID3") return Format::Mp3;
    // A bare MPEG audio frame: eleven sync bits, then a layer other than the reserved one.
    if (head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0xff &&
        (static_cast<unsigned char>(head[1]) & 0xe0) == 0xe0 && (static_cast<unsigned char>(head[1]) & 0x06) != 0)
        return Format::Mp3;
    return Format::Unknown;
}

const char* MusicFileDecoder::Name(Format format) {
    switch (format) {
        case Format::OggVorbis:
            return "Ogg Vorbis";
        case Format::Mp3:
            return "MP3";
        case Format::Flac:
            return "FLAC";
        case Format::Wav:
            return "WAV";
        case Format::Unknown:
            break;
    }
    return "unknown";
}

AudioError MusicFileDecoder::Decode(const std::filesystem::path& path, Pcm& out) {
    bool readable = false;
    const std::string head = Head(path, 16, readable);
    if (!readable) return CannotRead("cannot open " + path.string());
    // Clears what an earlier decode left, but only once the file has opened: with an unreadable
    // path, out stays as it was.
    out = Pcm{};
    switch (Detect(head)) {
        case Format::OggVorbis:
            return DecodeOgg(path, out);
        case Format::Mp3:
            return DecodeMp3(path, out);
        case Format::Flac:
        case Format::Wav:
            return DecodeWithSndfile(path, out);
        case Format::Unknown:
            break;
    }
    // An empty head is also detected as Unknown, so it is told apart here to give a plainer
    // reason.
    if (head.empty()) return CannotDecode("the file is empty");
    return CannotDecode("not Ogg Vorbis, MP3, FLAC or WAV music (it starts with \"" + PlainText::Escaped(head.substr(0, 4)) + "\")");
}

AudioError MusicFileDecoder::ToOggVorbis(const std::filesystem::path& path, std::string& ogg, Format& format,
                                         float quality) {
    bool readable = false;
    // format is set before the checks that follow, so the caller learns it even when the
    // conversion fails; a file that did not open gives Unknown.
    format = Detect(Head(path, 16, readable));
    if (!readable) return CannotRead("cannot open " + path.string());
    if (format == Format::OggVorbis) {
        if (AudioError checked = MusicCheck::File(path)) return checked;
        // The bytes are copied as they are, since encoding lossy audio again would cost quality.
        // The quality argument has no effect on this path.
        std::ifstream in(path, std::ios::binary);
        ogg.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) return CannotRead("cannot read " + path.string());
        return {};
    }
    Pcm pcm;
    // Decode detects the format again for itself, and its error goes back to the caller before ogg
    // is touched.
    if (AudioError decoded = Decode(path, pcm)) return decoded;
    ogg = OggVorbisEncoder::Encode(pcm.interleaved, pcm.channels, pcm.sampleRate, quality);
    if (ogg.empty()) return CannotDecode("cannot encode its audio as Ogg Vorbis");
    return {};
}

}  // namespace Quillfen::Platform
