// The drawing of a busy world frame at 540 x 960 (long slanted picture quads in a haze, boxes of
// plain faces, camera-facing glows, a full-screen tinted flash), by SoftwareRaster on one and on
// four threads, and by SDL's software renderer itself for comparison: the same pixels.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/render/SoftwareRaster.h"

using Quillfen::Platform::SoftwareRaster;

namespace {

constexpr int kW = 540, kH = 960;

// Input shared by both renderers. The two pixel arrays are row by row without padding; the three
// vertex lists are plain triangle lists, each three consecutive vertices forming one triangle, so
// their sizes must stay multiples of three.
struct Scene {
    std::vector<std::uint32_t> texels, flash;
    std::vector<SDL_Vertex> ground, faces, glows;
};

// Texture coordinates run from 0 to 1 across the picture; the defaults serve the faces, which are
// drawn without one.
SDL_Vertex V(float x, float y, SDL_Color c, float u = 0, float v = 0) {
    return SDL_Vertex{{x, y}, c, {u, v}};
}

// Deterministic shapes roughly as a level with 60 objects on the road shows them.
const Scene& Shapes() {
    static const Scene scene = [] {
        Scene s;
        s.texels.resize(128 * 128);
        // The top byte, alpha, runs from 128 where x equals y to 255, so every texel needs
        // blending or is opaque and none vanishes: x = 5, y = 3 gives 128 + 6 = 134.
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                s.texels[y * 128 + x] = static_cast<std::uint32_t>(128 + (x ^ y) % 128) << 24 | static_cast<std::uint32_t>(x * 2) << 16 |
                                        static_cast<std::uint32_t>(y * 2) << 8 | 90u;
        s.flash.resize(kW * kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Distance in pixels to the nearest border of the screen, 0 on the border itself.
                const int edge = std::min(std::min(x, kW - 1 - x), std::min(y, kH - 1 - y));
                // The tint fades inward: alpha is 200 on the border, 140 at 20 pixels and 0 from
                // 67 pixels on. The max keeps deeper pixels at 0, where a negative value would
                // wrap in the unsigned cast.
                s.flash[y * kW + x] = static_cast<std::uint32_t>(std::max(0, 200 - edge * 3)) << 24 | 0x40a0ffu;
            }
        // Eight columns by five rows: i = 9 starts at x = 30, y = 430. Each strip widens from 60
        // pixels at the top to 200 at the bottom, and the last row reaches y = 1080, below the
        // screen, so clipping is exercised too.
        for (int i = 0; i < 40; ++i) {
            // Ground and scenery: strips toward the horizon, hazed with the distance.
            const float x = static_cast<float>(i % 8) * 70 - 40, y = 300 + static_cast<float>(i / 8) * 130;
            const SDL_Color nearC{255, 255, 255, 255}, farC{150, 170, 200, 255};
            s.ground.insert(s.ground.end(), {V(x + 30, y, farC, 0, 0), V(x + 90, y, farC, 1, 0), V(x + 160, y + 260, nearC, 1, 1),
                                             V(x + 30, y, farC, 0, 0), V(x + 160, y + 260, nearC, 1, 1), V(x - 40, y + 250, nearC, 0, 1)});
        }
        // The multipliers scatter the boxes repeatably: i = 13 gives x = 481 % 480 = 1, y = 280 +
        // 689 % 600 = 369 and size 56. Only the front, made of two triangles, has an alpha below
        // 255 and mixes with what lies behind it.
        for (int i = 0; i < 60; ++i) {
            // Boxes: three plain faces each.
            const float x = static_cast<float>((i * 37) % 480), y = 280 + static_cast<float>((i * 53) % 600), size = 20 + static_cast<float>(i % 5) * 12;
            const SDL_Color top{250, 200, 40, 255}, side{200, 150, 30, 255}, front{230, 180, 35, 230};
            s.faces.insert(s.faces.end(), {V(x, y, top), V(x + size, y - 6, top), V(x + size + 6, y + 4, top),
                                           V(x + size, y, side), V(x + size + 6, y + 4, side), V(x + size + 4, y + size, side),
                                           V(x, y, front), V(x + size, y + 2, front), V(x + size, y + size, front),
                                           V(x, y, front), V(x + size, y + size, front), V(x + 1, y + size - 1, front)});
        }
        // Sizes run from 10 to 46 and alpha from 80 to 229. Some squares cross the left or right
        // border, as x starts at -10 and goes up to 529.
        for (int i = 0; i < 200; ++i) {
            // Glows facing the camera: axis-aligned squares, scaled copies for SDL.
            const float x = static_cast<float>((i * 71) % 540) - 10, y = static_cast<float>((i * 29) % 900), size = 10 + static_cast<float>(i % 7) * 6;
            const SDL_Color c{255, 230, 120, static_cast<Uint8>(80 + i % 150)};
            s.glows.insert(s.glows.end(), {V(x, y, c, 0, 0), V(x + size, y, c, 1, 0), V(x + size, y + size, c, 1, 1),
                                           V(x, y, c, 0, 0), V(x + size, y + size, c, 1, 1), V(x, y + size, c, 0, 1)});
        }
        return s;
    }();
    return scene;
}

// The frame drawn by SoftwareRaster into `target`.
class OurFrame {
public:
    // The pixels are copied into vectors the pictures share ownership of. This happens once per
    // object, so a timed Draw pays nothing for it.
    explicit OurFrame(int threads) {
        const Scene& s = Shapes();
        m_raster.SetThreads(threads);
        m_picture = {std::make_shared<std::vector<std::uint32_t>>(s.texels), 128, 128, SoftwareRaster::Layout::Abgr};
        m_flash = {std::make_shared<std::vector<std::uint32_t>>(s.flash), kW, kH, SoftwareRaster::Layout::Argb};
    }
    // Draws back to front, because blending depends on what is already in the target: ground,
    // faces, glows, then the flash over everything. `target` must hold at least kW * kH pixels.
    // Finish belongs to the frame, and the callers read the pixels only after it.
    void Draw(std::vector<std::uint32_t>& target) {
        const Scene& s = Shapes();
        m_raster.SetTarget(target.data(), kW, kH, kW);
        m_raster.Clear(0xff101828);
        m_raster.Geometry(s.ground.data(), static_cast<int>(s.ground.size()), &m_picture, SoftwareRaster::Blend::Blend);
        m_raster.Geometry(s.faces.data(), static_cast<int>(s.faces.size()), nullptr, SoftwareRaster::Blend::Blend);
        m_raster.Geometry(s.glows.data(), static_cast<int>(s.glows.size()), &m_picture, SoftwareRaster::Blend::Blend);
        m_raster.Copy(m_flash, 0, 0, SoftwareRaster::Blend::Blend, {255, 255, 255, 160});
        m_raster.Finish();
    }

private:
    SoftwareRaster m_raster;
    SoftwareRaster::Picture m_picture, m_flash;
};

void BM_SoftwareRasterFrame(benchmark::State& state) {
    std::vector<std::uint32_t> target(kW * kH);
    OurFrame frame(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        frame.Draw(target);
        benchmark::DoNotOptimize(target.data());
    }
    state.SetLabel(std::to_string(state.range(0)) + " thread(s)");
}
// Wall-clock time is what counts here: CPU time of the main thread would leave out work done on
// other threads.
BENCHMARK(BM_SoftwareRasterFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SdlSoftwareFrame(benchmark::State& state) {
    const Scene& s = Shapes();
    // This format has no alpha, so the top byte of a pixel carries no meaning and is masked out in
    // the comparison below.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    // The first surface only wraps the caller's pixels, hence the const_cast; the conversion and
    // the texture make copies, so both surfaces can be freed before returning. The texture belongs
    // to the renderer.
    auto texture = [&](const std::vector<std::uint32_t>& pixels, int w, int h, Uint32 format) {
        SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels.data()), w, h, 32, w * 4,
                                                               SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(argb, format, 0);
        SDL_Texture* t = SDL_CreateTextureFromSurface(sdl, converted);
        SDL_FreeSurface(converted);
        SDL_FreeSurface(argb);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    };
    SDL_Texture* picture = texture(s.texels, 128, 128, SDL_PIXELFORMAT_ABGR8888);
    SDL_Texture* flash = texture(s.flash, kW, kH, SDL_PIXELFORMAT_ARGB8888);
    // Has the same effect as the alpha of 160 that OurFrame passes to Copy: a border texel of
    // alpha 200 ends up near 125.
    SDL_SetTextureAlphaMod(flash, 160);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 0x10, 0x18, 0x28, 255);
        SDL_RenderClear(sdl);
        // Geometry without a texture takes the renderer's blend mode, which is off by default;
        // without this line the translucent box fronts would be drawn opaque.
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(sdl, picture, s.ground.data(), static_cast<int>(s.ground.size()), nullptr, 0);
        SDL_RenderGeometry(sdl, nullptr, s.faces.data(), static_cast<int>(s.faces.size()), nullptr, 0);
        SDL_RenderGeometry(sdl, picture, s.glows.data(), static_cast<int>(s.glows.size()), nullptr, 0);
        SDL_RenderCopy(sdl, flash, nullptr, nullptr);
        // SDL queues render commands, so the flush makes the drawing happen inside the timed
        // iteration and before the surface is read.
        SDL_RenderFlush(sdl);
        benchmark::DoNotOptimize(surface->pixels);
    }
    // The same frame drawn by SoftwareRaster: the pixels whose colour differs.
    std::vector<std::uint32_t> ours(kW * kH);
    OurFrame(1).Draw(ours);
    long differing = 0;
    for (int y = 0; y < kH; ++y) {
        // The pitch is in bytes and may exceed the width of a row, so the row address is computed
        // on bytes before the cast to pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        // Only the low 24 bits count: 0xff101828 and 0x00101828 are equal here.
        for (int x = 0; x < kW; ++x) differing += ((row[x] ^ ours[y * kW + x]) & 0xffffff) != 0 ? 1 : 0;
    }
    state.counters["pixels_differing"] = static_cast<double>(differing);
    // Destroying the renderer also frees its textures. The surface it draws into is separate and
    // has to outlive it.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_SdlSoftwareFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
