#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/GameWindow.h"
#include "platform/render/Renderer.h"
#include "platform/services/PngImage.h"

namespace QuillfenBench {

inline std::optional<Quillfen::Platform::PngImage> ReadPicture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return Quillfen::Platform::PngImage::Decode(bytes);
}

// How two pictures of one frame differ: the share of pixels with any channel changed, of those
// changed by more than 8 levels, and the largest change.
inline void PrintDifference(const std::string& name, const std::string& a, const std::string& b) {
    const auto first = ReadPicture(a), second = ReadPicture(b);
    if (!first || !second || first->Width != second->Width || first->Height != second->Height) {
        std::fprintf(stderr, "%s: pictures missing or of different sizes\n", name.c_str());
        return;
    }
    long changed = 0, far = 0;
    int largest = 0;
    const std::size_t pixels = first->Pixels.size() / 4;
    for (std::size_t i = 0; i < pixels; ++i) {
        int most = 0;
        for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(first->Pixels[i * 4 + c] - second->Pixels[i * 4 + c]));
        changed += most > 0 ? 1 : 0;
        far += most > 8 ? 1 : 0;
        largest = std::max(largest, most);
    }
    std::fprintf(stderr, "%s: %.3f %% of pixels differ, %.3f %% by more than 8 levels, at most %d\n", name.c_str(),
                 100.0 * static_cast<double>(changed) / static_cast<double>(pixels),
                 100.0 * static_cast<double>(far) / static_cast<double>(pixels), largest);
}

// With QF_BENCH_PICTURES naming a folder, the frame a benchmark ended on is written three times,
// with the time standing still: drawn afresh ("<name>-fresh.png", every shape rasterised as SDL
// takes it), from the renderer's kept pictures through SDL ("<name>-kept.png") and from the kept
// pictures drawn in memory where the renderer can ("<name>-raster.png"), and how they differ is
// printed.
inline void SaveFramePictures(Quillfen::App::GameWindow& game, const std::string& name) {
    const char* dir = std::getenv("QF_BENCH_PICTURES");
    if (dir == nullptr || *dir == '\0') return;
    Quillfen::App::GameWindow::Callbacks still;
    still.frameTime = [](float) { return 0.0f; };
    Quillfen::Platform::Renderer& renderer = game.GetRenderer();
    struct Way {
        const char* suffix;
        bool kept, raster;
    };
    auto path = [&](const char* suffix) { return (std::filesystem::path(dir) / (name + suffix)).string(); };
    for (const Way way : {Way{"-fresh.png", false, false}, Way{"-kept.png", true, false}, Way{"-raster.png", true, true}}) {
        renderer.SetPictureCaching(way.kept);
        renderer.SetRasterising(way.raster);
        // Pictures are kept from their second sighting, a frame's start from its fifth frame.
        for (int i = 0; i < 6; ++i) game.Run(still);
        const std::string file = path(way.suffix);
        still.afterDraw = [&renderer, file] {
            std::string error;
            if (!renderer.SavePng(file, error)) std::fprintf(stderr, "%s\n", error.c_str());
        };
        const long before = renderer.RasterCopies();
        game.Run(still);
        std::fprintf(stderr, "%s: %ld frames in memory\n", way.suffix, renderer.RasterCopies() - before);
        still.afterDraw = nullptr;
    }
    renderer.SetRasterising(true);
    PrintDifference(name + " kept / fresh", path("-kept.png"), path("-fresh.png"));
    PrintDifference(name + " raster / kept", path("-raster.png"), path("-kept.png"));
}

}  // namespace QuillfenBench
