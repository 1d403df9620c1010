/*
 * Converts between encoded picture bytes and tightly packed RGBA pixels by way of SDL surfaces.
 * Decode() loads the bytes, converts the surface to one fixed byte order and copies it out row by
 * row. EncodePng() goes the other way: it lays a surface over Pixels without copying and lets
 * SDL_image write into a memory stream made here. Failures come back as an empty optional.
 */
#include "platform/services/PngImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <limits>
#include <memory>

namespace Quillfen::Platform {
namespace {

// Lets unique_ptr free a surface on each early return.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// SDL_PIXELFORMAT_ABGR8888 is R, G, B, A in memory on a little-endian machine; RGBA32 names the
// byte order on every machine.
constexpr Uint32 kByteOrderRGBA = SDL_PIXELFORMAT_RGBA32;

}  // namespace

std::optional<PngImage> PngImage::Decode(std::span<const std::uint8_t> bytes) {
    // SDL_RWFromConstMem() takes its size as an int, so a larger buffer would be cut or turn
    // negative in the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return std::nullopt;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) return std::nullopt;
    // The 1 makes SDL_image close rw, also when loading fails, so it must not be closed again
    // here.
    SurfacePtr loaded(IMG_Load_RW(rw, 1));
    if (!loaded) return std::nullopt;
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), kByteOrderRGBA, 0));
    if (!rgba || rgba->w <= 0 || rgba->h <= 0) return std::nullopt;
    PngImage image;
    image.Width = rgba->w;
    image.Height = rgba->h;
    // Rows in Pixels have no padding, while SDL may pad its own up to pitch bytes. A width of 3
    // gives rows of 12 bytes even if pitch is 16, hence one copy per row rather than one for the
    // whole picture.
    const std::size_t row = static_cast<std::size_t>(image.Width) * 4;
    image.Pixels.resize(row * static_cast<std::size_t>(image.Height));
    // SDL requires the lock before pixels is read on surfaces that need one.
    if (SDL_LockSurface(rgba.get()) != 0) return std::nullopt;
    for (int y = 0; y < image.Height; ++y) {
        std::memcpy(
            image.Pixels.data() + row * static_cast<std::size_t>(y),
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch, row);
    }
    SDL_UnlockSurface(rgba.get());
    return image;
}

std::optional<std::vector<std::uint8_t>> PngImage::EncodePng() const {
    // The surface below reads Width * Height * 4 bytes straight from Pixels, so a shorter vector
    // would be read past its end. A 2 by 2 picture must have exactly 16 bytes.
    if (IsEmpty() || Pixels.size() != static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height) * 4)
        return std::nullopt;
    // SDL wants a mutable pointer but only reads from it here.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(Pixels.data()), Width,
                                                          Height, 32, Width * 4, kByteOrderRGBA));
    if (!surface) return std::nullopt;
    SDL_RWops* rw = SDL_AllocRW();
    if (rw == nullptr) return std::nullopt;
    // A growing memory stream: SDL has none built in.
    struct Sink {
        std::vector<std::uint8_t> bytes;
    } sink;
    // The callbacks are plain function pointers and cannot capture, so they reach the sink through
    // this field.
    rw->hidden.unknown.data1 = &sink;
    rw->write = [](SDL_RWops* ctx, const void* ptr, size_t size, size_t num) -> size_t {
        auto* s = static_cast<Sink*>(ctx->hidden.unknown.data1);
        const auto* p = static_cast<const std::uint8_t*>(ptr);
        s->bytes.insert(s->bytes.end(), p, p + size * num);
        // SDL2 expects the number of objects written, not bytes; a smaller number would mean a
        // failed write.
        return num;
    };
    rw->size = [](SDL_RWops* ctx) -> Sint64 {
        return static_cast<Sint64>(static_cast<Sink*>(ctx->hidden.unknown.data1)->bytes.size());
    };
    // Nothing moves: writes only append, so the position reported is always the end.
    rw->seek = [](SDL_RWops* ctx, Sint64, int) -> Sint64 {
        return static_cast<Sint64>(static_cast<Sink*>(ctx->hidden.unknown.data1)->bytes.size());
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->close = [](SDL_RWops* ctx) -> int {
        // Frees only the stream object. The bytes live in sink, on this function's stack, and
        // outlast the close.
        SDL_FreeRW(ctx);
        return 0;
    };
    const int rc = IMG_SavePNG_RW(surface.get(), rw, 1);
    if (rc != 0 || sink.bytes.empty()) return std::nullopt;
    // The move is spelled out because a member of a local variable is not moved implicitly on
    // return.
    return std::move(sink.bytes);
}

}  // namespace Quillfen::Platform
