#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/GameWindow.h"
#include "platform/render/Renderer.h"

namespace QuillfenBench {

// With QF_BENCH_PICTURES naming a folder, the frame a benchmark ended on is written twice, with
// the time standing still: drawn afresh ("<name>-fresh.png", every shape rasterised as SDL takes
// it) and from the renderer's kept pictures ("<name>-kept.png"), for comparing pixel by pixel.
inline void SaveFramePictures(Quillfen::App::GameWindow& game, const std::string& name) {
    const char* dir = std::getenv("QF_BENCH_PICTURES");
    if (dir == nullptr || *dir == '\0') return;
    Quillfen::App::GameWindow::Callbacks still;
    still.frameTime = [](float) { return 0.0f; };
    for (const bool kept : {false, true}) {
        game.GetRenderer().SetPictureCaching(kept);
        // Pictures are kept from their second sighting, a frame's start from its fifth frame.
        for (int i = 0; i < 6; ++i) game.Run(still);
        const std::string path = (std::filesystem::path(dir) / (name + (kept ? "-kept.png" : "-fresh.png"))).string();
        still.afterDraw = [&game, path] {
            std::string error;
            if (!game.GetRenderer().SavePng(path, error)) std::fprintf(stderr, "%s\n", error.c_str());
        };
        game.Run(still);
        still.afterDraw = nullptr;
    }
}

}  // namespace QuillfenBench
