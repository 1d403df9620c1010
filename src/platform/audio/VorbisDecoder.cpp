#include "platform/audio/VorbisDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

namespace Quillfen::Platform {
namespace {

// Bounds a real recording never leaves; anything outside is a damaged or hostile header.
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;
constexpr int kMaxChannels = 255;
constexpr uint64_t kMaxLengthSeconds = 12ull * 3600ull;
// Consecutive damaged packets after which a stream is treated as ended.
constexpr int kMaxHoles = 64;

struct MemorySource {
    std::shared_ptr<const std::string> bytes;
    size_t offset = 0;
};

size_t MemoryRead(void* ptr, size_t size, size_t count, void* source) {
    auto* m = static_cast<MemorySource*>(source);
    if (size == 0) return 0;
    size_t left = m->bytes->size() - m->offset;
    size_t n = std::min(count, left / size);
    std::memcpy(ptr, m->bytes->data() + m->offset, n * size);
    m->offset += n * size;
    return n;
}

int MemorySeek(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<MemorySource*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(m->offset);
    if (whence == SEEK_END) base = static_cast<ogg_int64_t>(m->bytes->size());
    ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(m->bytes->size())) return -1;
    m->offset = static_cast<size_t>(target);
    return 0;
}

long MemoryTell(void* source) {
    return static_cast<long>(static_cast<MemorySource*>(source)->offset);
}

size_t FileRead(void* ptr, size_t size, size_t count, void* source) {
    return std::fread(ptr, size, count, static_cast<FILE*>(source));
}
int FileSeek(void* source, ogg_int64_t offset, int whence) {
    return fseeko(static_cast<FILE*>(source), static_cast<off_t>(offset), whence);
}
long FileTell(void* source) {
    return static_cast<long>(ftello(static_cast<FILE*>(source)));
}
int FileClose(void* source) {
    return std::fclose(static_cast<FILE*>(source));
}

std::string OpenErrorText(int code) {
    switch (code) {
        case OV_EREAD:
            return "read error";
        case OV_ENOTVORBIS:
            return "not an Ogg Vorbis stream";
        case OV_EVERSION:
            return "unsupported Vorbis version";
        case OV_EBADHEADER:
            return "damaged Vorbis header";
        case OV_EFAULT:
            return "internal decoder fault";
        default:
            return "cannot open the stream (code " + std::to_string(code) + ")";
    }
}

AudioError DecodeError(std::string message) {
    return {AudioError::Kind::CannotDecode, std::move(message)};
}

// libvorbisfile bisects over the pages of the whole physical stream (to find its links when it
// opens, and in its own sample seek) and trusts what it finds there. Damaged bytes between pages,
// pages of a second stream interleaved with ours, or a missing page lead it into a stream state
// that later crashes inside libogg, while a plain front-to-back read, as command-line decoders
// do, survives. So before the library sees a stream we walk every page once ourselves and accept
// only the plain layout: links one after another, each a run of consecutive pages of one serial
// number, nothing between them. `read` fills a buffer and returns the bytes written, 0 at the end.
AudioError CheckPageLayout(const std::function<size_t(char*, size_t)>& read) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    AudioError error;
    uint64_t offset = 0;  // of the next byte the sync layer hands out
    bool inLink = false;  // a link started and has not ended yet
    bool any = false;
    long serial = 0;
    long sequence = 0;
    ogg_int64_t granule = -1;
    bool end = false;
    while (!error) {
        ogg_page page;
        const long r = ogg_sync_pageseek(&sync, &page);
        if (r < 0) {
            error = DecodeError(any ? "damaged data at byte " + std::to_string(offset)
                                    : "not an Ogg Vorbis stream (no page at byte 0)");
            break;
        }
        if (r == 0) {
            if (end) break;
            char* buffer = ogg_sync_buffer(&sync, 65536);
            const size_t n = buffer == nullptr ? 0 : read(buffer, 65536);
            if (n == 0) end = true;
            ogg_sync_wrote(&sync, static_cast<long>(n));
            continue;
        }
        const uint64_t at = offset;
        offset += static_cast<uint64_t>(r);
        const long pageSerial = ogg_page_serialno(&page);
        const bool bos = ogg_page_bos(&page) != 0;
        if (!inLink) {
            if (!bos) {
                error = DecodeError("page at byte " + std::to_string(at) + " starts no stream");
                break;
            }
            if (any && pageSerial == serial) {
                error =
                    DecodeError("chained stream at byte " + std::to_string(at) + " reuses a serial number");
                break;
            }
            inLink = true;
            serial = pageSerial;
            sequence = ogg_page_pageno(&page);
            granule = -1;
        } else if (pageSerial != serial || bos) {
            error = DecodeError("a second stream is interleaved at byte " + std::to_string(at));
            break;
        } else if (ogg_page_pageno(&page) != ++sequence) {
            error = DecodeError("missing page before byte " + std::to_string(at));
            break;
        }
        const ogg_int64_t g = ogg_page_granulepos(&page);
        if (g != -1) {
            if (g < granule) {
                error = DecodeError("positions run backwards at byte " + std::to_string(at));
                break;
            }
            granule = g;
        }
        any = true;
        if (ogg_page_eos(&page) != 0) inLink = false;
    }
    // Bytes the sync layer holds but could not make a page of: a cut-off tail.
    if (!error && sync.fill > sync.returned)
        error = DecodeError("truncated page at byte " + std::to_string(offset));
    if (!error && !any) error = DecodeError("not an Ogg Vorbis stream");
    ogg_sync_clear(&sync);
    return error;
}

}  // namespace

struct VorbisDecoder::Impl {
    OggVorbis_File file{};
    bool open = false;
    MemorySource memory;
    uint64_t position = 0;  // frame the next read returns
    bool damaged = false;
};

VorbisDecoder::VorbisDecoder() : m_impl(std::make_unique<Impl>()) {}
VorbisDecoder::~VorbisDecoder() {
    Close();
}

bool VorbisDecoder::IsOpen() const {
    return m_impl->open;
}

void VorbisDecoder::Close() {
    if (m_impl->open) ov_clear(&m_impl->file);
    m_impl->open = false;
    m_impl->memory = {};
    m_impl->position = 0;
    m_impl->damaged = false;
    m_info = {};
}

AudioError VorbisDecoder::OpenFile(const std::filesystem::path& path) {
    Close();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return {AudioError::Kind::CannotRead, "cannot read " + path.string() + ": not a readable file"};
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return {AudioError::Kind::CannotRead, "cannot read " + path.string() + ": " + std::strerror(errno)};
    AudioError layout = CheckPageLayout([f](char* out, size_t size) { return std::fread(out, 1, size, f); });
    if (!layout && (std::ferror(f) != 0 || std::fseek(f, 0, SEEK_SET) != 0))
        layout = {AudioError::Kind::CannotRead, "cannot read " + path.string()};
    if (layout) {
        std::fclose(f);
        return layout;
    }
    ov_callbacks callbacks{FileRead, FileSeek, FileClose, FileTell};
    int rc = ov_open_callbacks(f, &m_impl->file, nullptr, 0, callbacks);
    if (rc != 0) {
        std::fclose(f);  // ov_open_callbacks leaves the source open on failure
        return DecodeError(OpenErrorText(rc));
    }
    m_impl->open = true;
    return Validate();
}

AudioError VorbisDecoder::OpenMemory(std::shared_ptr<const std::string> bytes) {
    Close();
    if (!bytes || bytes->empty()) return DecodeError("empty buffer");
    size_t scanned = 0;
    if (AudioError layout = CheckPageLayout([&bytes, &scanned](char* out, size_t size) {
            const size_t n = std::min(size, bytes->size() - scanned);
            std::memcpy(out, bytes->data() + scanned, n);
            scanned += n;
            return n;
        }))
        return layout;
    m_impl->memory.bytes = std::move(bytes);
    ov_callbacks callbacks{MemoryRead, MemorySeek, nullptr, MemoryTell};
    int rc = ov_open_callbacks(&m_impl->memory, &m_impl->file, nullptr, 0, callbacks);
    if (rc != 0) {
        m_impl->memory = {};
        return DecodeError(OpenErrorText(rc));
    }
    m_impl->open = true;
    return Validate();
}

AudioError VorbisDecoder::Validate() {
    OggVorbis_File* vf = &m_impl->file;
    AudioError error;
    long links = ov_streams(vf);
    if (ov_seekable(vf) == 0) {
        error = DecodeError("stream is not seekable");
    } else if (links < 1) {
        error = DecodeError("no logical stream");
    }
    vorbis_info* first = error ? nullptr : ov_info(vf, 0);
    if (!error && first == nullptr) error = DecodeError("missing stream information");
    for (long i = 0; !error && i < links; ++i) {
        vorbis_info* vi = ov_info(vf, static_cast<int>(i));
        if (vi == nullptr) {
            error = DecodeError("missing stream information");
        } else if (vi->channels < 1 || vi->channels > kMaxChannels) {
            error = DecodeError("absurd channel count " + std::to_string(vi->channels));
        } else if (vi->rate < kMinRate || vi->rate > kMaxRate) {
            error = DecodeError("absurd sample rate " + std::to_string(vi->rate));
        } else if (vi->rate != first->rate || vi->channels != first->channels) {
            error = DecodeError("chained streams with different formats are not supported");
        }
    }
    ogg_int64_t total = error ? 0 : ov_pcm_total(vf, -1);
    if (!error && total <= 0) error = DecodeError(total == 0 ? "stream holds no audio" : "unknown length");
    if (!error && static_cast<uint64_t>(total) > kMaxLengthSeconds * static_cast<uint64_t>(first->rate))
        error = DecodeError("absurd length of " + std::to_string(total) + " samples");
    if (error) {
        Close();
        return error;
    }
    m_info.SampleRate = static_cast<int>(first->rate);
    m_info.Channels = first->channels;
    m_info.LengthSamples = static_cast<uint64_t>(total);
    return {};
}

int VorbisDecoder::ReadPlanar(float*** channelData, int maxFrames) {
    if (!m_impl->open || maxFrames <= 0) return 0;
    for (int holes = 0; holes < kMaxHoles; ++holes) {
        int link = 0;
        long n = ov_read_float(&m_impl->file, channelData, maxFrames, &link);
        if (n > 0) {
            m_impl->position += static_cast<uint64_t>(n);
            return static_cast<int>(n);
        }
        if (n == 0) return 0;
        m_impl->damaged = true;
        if (n != OV_HOLE) return 0;
    }
    return 0;
}

int VorbisDecoder::ReadStereo(float* out, int maxFrames) {
    float** pcm = nullptr;
    int n = ReadPlanar(&pcm, maxFrames);
    if (n <= 0) return 0;
    const float* left = pcm[0];
    const float* right = m_info.Channels > 1 ? pcm[1] : pcm[0];
    for (int i = 0; i < n; ++i) {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
    }
    return n;
}

bool VorbisDecoder::Seek(uint64_t frame) {
    if (!m_impl->open || frame > m_info.LengthSamples) return false;
    // Every start and every loop asks for frame 0: a fresh decoder is already there.
    if (frame == m_impl->position && !m_impl->damaged) return true;
    // libvorbisfile's own sample seek bisects the file and decodes from where it lands, and on
    // crafted files that path ends in a division by zero or a negative memmove deep inside the
    // libraries. Starting over at byte 0 and decoding forward uses only the front-to-back path,
    // the one MusicCheck verifies for every outside file. A forward jump decodes only the gap;
    // a jump back costs decoding from the start (1 to 2 ms per second of music, bench_MusicCheck).
    if (frame < m_impl->position || m_impl->damaged) {
        if (ov_raw_seek(&m_impl->file, 0) != 0) {
            m_impl->damaged = true;
            return false;
        }
        m_impl->position = 0;
        m_impl->damaged = false;
    }
    while (m_impl->position < frame) {
        float** pcm = nullptr;
        const int want = static_cast<int>(std::min<uint64_t>(4096, frame - m_impl->position));
        if (ReadPlanar(&pcm, want) <= 0) {
            m_impl->damaged = true;
            return false;
        }
    }
    return true;
}

bool VorbisDecoder::Damaged() const {
    return m_impl->damaged;
}

}  // namespace Quillfen::Platform
