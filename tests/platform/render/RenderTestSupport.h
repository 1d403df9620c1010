#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/Math.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

// Pictures written by the drawing tests, read back pixel by pixel.
namespace RenderTest {

// QF_TEST_PICTURES names a folder that keeps the pictures, for a person to look at.
inline std::string TempFile(const std::string& name) {
    const char* keep = std::getenv("QF_TEST_PICTURES");
    const char* dir = keep != nullptr ? keep : std::getenv("QUILLFEN_DATA_DIR");
    return (std::filesystem::path(dir != nullptr ? dir : "/tmp") / name).string();
}

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

class Picture {
public:
    explicit Picture(const std::string& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (loaded == nullptr) return;
        m_surface.reset(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0));
        SDL_FreeSurface(loaded);
    }
    bool Loaded() const { return m_surface != nullptr; }
    int Width() const { return m_surface ? m_surface->w : 0; }
    int Height() const { return m_surface ? m_surface->h : 0; }
    Rgba At(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(m_surface->pixels) + y * m_surface->pitch;
        const Uint8* p = row + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels of a row whose red channel is above the threshold.
    int CountRed(int y, int threshold = 200) const {
        int n = 0;
        for (int x = 0; x < Width(); ++x) n += At(x, y).r > threshold && At(x, y).g < 60 ? 1 : 0;
        return n;
    }
    int CountRedInColumn(int x, int threshold = 200) const {
        int n = 0;
        for (int y = 0; y < Height(); ++y) n += At(x, y).r > threshold && At(x, y).g < 60 ? 1 : 0;
        return n;
    }

private:
    struct Free {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    std::unique_ptr<SDL_Surface, Free> m_surface;
};

// A renderer over an offscreen window (SDL's software renderer, 540 x 960).
class OffscreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Quillfen::Platform::Window::Options options;
        options.offscreen = true;
        ASSERT_EQ(window.Open(options).status, Quillfen::Platform::Window::OpenStatus::Opened);
        renderer = std::make_unique<Quillfen::Platform::Renderer>(window.RendererHandle());
    }
    Quillfen::Platform::Window window;
    std::unique_ptr<Quillfen::Platform::Renderer> renderer;
};

}  // namespace RenderTest
