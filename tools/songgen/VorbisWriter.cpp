/*
 * Encodes audio to Ogg Vorbis in memory and decodes it again to learn its true peak. Samples pass
 * from the analysis buffer into blocks, from blocks into packets and from packets into Ogg pages,
 * which are appended to a byte vector. The level-checking entry point repeats encode and decode,
 * turning the audio down between rounds.
 */
#include "VorbisWriter.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Quillfen::SongGen {
namespace {

void Append(std::vector<unsigned char>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Owns the libvorbis state so every exit path frees it.
struct EncoderState {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // Set once dsp, block and stream are initialised; until then the destructor must leave those
    // three alone.
    bool dspReady = false;

    EncoderState() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~EncoderState() {
        if (dspReady) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // A copy would hold the same library pointers and free them a second time.
    EncoderState(const EncoderState&) = delete;
    EncoderState& operator=(const EncoderState&) = delete;
};

// Moves everything the encoder has ready into the output. Only full pages come out here; a partly
// filled one stays in the stream for a later call or the final flush.
void Drain(EncoderState& s, std::vector<unsigned char>& out) {
    ogg_packet packet;
    ogg_page page;
    while (vorbis_analysis_blockout(&s.dsp, &s.block) == 1) {
        // No packet is taken directly: the block goes through the bitrate manager, which hands
        // packets out in the inner loop.
        vorbis_analysis(&s.block, nullptr);
        vorbis_bitrate_addblock(&s.block);
        while (vorbis_bitrate_flushpacket(&s.dsp, &packet)) {
            ogg_stream_packetin(&s.stream, &packet);
            while (ogg_stream_pageout(&s.stream, &page) != 0) Append(out, page);
        }
    }
}

// A read cursor over bytes it does not own; the vector must outlive it.
struct MemoryFile {
    const std::vector<unsigned char>* data;
    std::size_t position = 0;
};

// Follows the fread contract: the result counts items, not bytes, and 0 marks the end. With 10
// bytes left, a request for 4096 items of size 1 returns 10, and the next one 0.
std::size_t ReadMemory(void* target, std::size_t size, std::size_t count, void* source) {
    auto* file = static_cast<MemoryFile*>(source);
    std::size_t left = file->data->size() - file->position;
    std::size_t bytes = std::min(left, size * count);
    std::memcpy(target, file->data->data() + file->position, bytes);
    file->position += bytes;
    return size == 0 ? 0 : bytes / size;
}

}  // namespace

float VorbisWriter::DecodedPeak(const std::vector<unsigned char>& ogg) {
    MemoryFile file{&ogg};
    // Without a seek callback vorbisfile reads the data as a plain forward stream, and without a
    // close callback the vector stays untouched.
    ov_callbacks callbacks{ReadMemory, nullptr, nullptr, nullptr};
    OggVorbis_File vf;
    if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0)
        throw std::runtime_error("cannot decode the encoded stream");
    float peak = 0.0f;
    int section = 0;
    float** pcm = nullptr;
    long frames = 0;
    // The decoder returns floats that are not clipped, so peaks above 1 show up at their real
    // height.
    while ((frames = ov_read_float(&vf, &pcm, 4096, &section)) > 0) {
        int channels = ov_info(&vf, -1)->channels;
        for (int c = 0; c < channels; ++c)
            for (long i = 0; i < frames; ++i) peak = std::max(peak, std::fabs(pcm[c][i]));
    }
    ov_clear(&vf);
    return peak;
}

// Changes the caller's audio: each lowering stays in the buffer, so afterwards it holds the level
// that was encoded.
std::vector<unsigned char> VorbisWriter::EncodeWithin(StereoBuffer& audio, float quality, int serial,
                                                      const Tags& tags, float ceiling) {
    for (int attempt = 0;; ++attempt) {
        std::vector<unsigned char> ogg = Encode(audio, quality, serial, tags);
        float peak = DecodedPeak(ogg);
        // Five encodes at most; the fifth is returned as it is.
        if (peak <= ceiling || attempt == 4) return ogg;
        // The extra 2 percent is a margin, because a new lossy encode does not scale exactly. A
        // peak of 1.0 against a ceiling of 0.944 gives a gain of about 0.925.
        audio.Scale(ceiling * 0.98f / peak);
    }
}

std::vector<unsigned char> VorbisWriter::Encode(const StereoBuffer& audio, float quality, int serial,
                                                const Tags& tags) {
    EncoderState s;
    // If this throws, dspReady is still false and only info and comment are cleared.
    if (vorbis_encode_init_vbr(&s.info, 2, kSampleRate, quality) != 0)
        throw std::runtime_error("the Vorbis encoder refused quality " + std::to_string(quality));
    for (const auto& [key, value] : tags) vorbis_comment_add_tag(&s.comment, key.c_str(), value.c_str());
    vorbis_analysis_init(&s.dsp, &s.info);
    vorbis_block_init(&s.dsp, &s.block);
    ogg_stream_init(&s.stream, serial);
    s.dspReady = true;

    std::vector<unsigned char> out;
    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    vorbis_analysis_headerout(&s.dsp, &s.comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&s.stream, &header);
    ogg_stream_packetin(&s.stream, &commentHeader);
    ogg_stream_packetin(&s.stream, &codeHeader);
    // Flushing forces the three header packets out now, so that audio data begins on a fresh page,
    // as the Vorbis format requires.
    ogg_page page;
    while (ogg_stream_flush(&s.stream, &page) != 0) Append(out, page);

    constexpr std::size_t kChunk = 4096;
    for (std::size_t offset = 0; offset < audio.Frames(); offset += kChunk) {
        std::size_t n = std::min(kChunk, audio.Frames() - offset);
        // The library lends this space for one chunk; the frames count only once
        // vorbis_analysis_wrote reports them.
        float** buffer = vorbis_analysis_buffer(&s.dsp, static_cast<int>(n));
        for (std::size_t i = 0; i < n; ++i) {
            buffer[0][i] = audio.Left()[offset + i];
            buffer[1][i] = audio.Right()[offset + i];
        }
        vorbis_analysis_wrote(&s.dsp, static_cast<int>(n));
        Drain(s, out);
    }
    // Writing zero frames marks the end of the stream, which lets the encoder release its last
    // blocks.
    vorbis_analysis_wrote(&s.dsp, 0);
    Drain(s, out);
    while (ogg_stream_flush(&s.stream, &page) != 0) Append(out, page);
    return out;
}

}  // namespace Quillfen::SongGen
