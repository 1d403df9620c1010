#pragma once

#include <cstdint>
#include <string>

#include "app/HudFlights.h"
#include "platform/engine/Math.h"
#include "platform/render/Renderer.h"
#include "scenes/LevelSceneBuilder.h"

namespace Quillfen::App {

// The level's display over the road, drawn from the state the level's display components keep:
// the progress bar with its three stars, score with its punch, combo, hearts, key slots, coins,
// the fever bar, broken glass, the end firework, the tutorial hand and, in debug mode, the frame
// time. Laid out on a 1080 x 1920 canvas fitted to the window by width or height, whichever keeps
// it all inside.
class LevelHud {
public:
    static constexpr float ReferenceWidth = 1080;
    static constexpr float ReferenceHeight = 1920;

    struct Counters {
        std::string title;  // "Song cleared", "Halted", ...
        std::string songName;
        std::int32_t score = 0;
        std::int32_t stars = 0;
        std::int32_t coins = 0;
        bool nextSong = false;  // Enter plays the next song
    };

    void Draw(Platform::Renderer& renderer, const Corvala::LevelSceneBuilder::Parts& parts, float frameMs,
              bool debug);
    void DrawCounters(Platform::Renderer& renderer, const Counters& counters);

    // The canvas scale and origin for an output size (the canvas scaler's rule).
    static float Scale(Platform::Vector2 output);

    // What the band across a frozen level says: nothing under the tutorial's hand or a popup (the
    // continue offer must not be covered), and once a continue restored the level, that a tap
    // resumes it.
    enum class HaltBand { None, Halted, TapToContinue };
    static HaltBand HaltBandFor(bool frozen, bool tutorial, bool popupShown, bool restored);

private:
    Platform::PixelRect Place(float x, float y, float w, float h) const;
    void Text(Platform::Renderer& r, const std::string& text, float x, float y, float w, float h, float size,
              Platform::Color color, Platform::TextStyle::Horizontal align, bool bold = true);
    void Star(Platform::Renderer& r, float cx, float cy, float radius, Platform::Color color);
    void DrawProgress(Platform::Renderer& r, const Corvala::LevelSceneBuilder::Parts& parts);
    void DrawFever(Platform::Renderer& r, const Corvala::LevelSceneBuilder::Parts& parts);
    void DrawItems(Platform::Renderer& r, const Corvala::LevelSceneBuilder::Parts& parts);
    void DrawFlights(Platform::Renderer& r);
    void DrawHand(Platform::Renderer& r);
    void DrawCracks(Platform::Renderer& r, int pictures);
    void DrawComboShow(Platform::Renderer& r, const Corvala::LevelSceneBuilder::Parts& parts, float seconds);

    float m_scale = 1;
    Platform::Vector2 m_origin{};
    std::int32_t m_lastScore = 0;
    float m_punch = 0;
    float m_clock = 0;  // seconds drawn, for the hand's sway
    HudFlights m_flights;
    int m_showsSeen = 0;     // combo shows counted so far
    int m_showType = -1;     // the newest one, shown for a moment
    float m_showAge = 1e9f;  // seconds since it came
};

}  // namespace Quillfen::App
