#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace Quillfen::Corvala {

// A theme package's description, read from its "Theme" JSON: the colours of the level's objects,
// the colour variants the theme steps through and the scenery displays with their settings.
// Picture names are relative to the package folder.
struct ThemeDescription {
    // One colour variant: what every display shows while the theme is in it.
    struct Variant {
        std::string sky;     // background picture
        std::string road;    // road surface picture; none: the road is plain `asphalt`
        Platform::Color asphalt{0.08f, 0.08f, 0.1f, 1};
        std::string ground;  // floor picture beside the road (may be empty)
        std::string flash;   // hit-flash picture over the screen
        Platform::Color fog = Platform::Color::Black();
        Platform::Color tree = Platform::Color::White();
        Platform::Color post = Platform::Color::White();
        Platform::Color lane{0.42f, 0.40f, 0.62f, 1};
        Platform::Color edge = Platform::Color::White();
        std::vector<Platform::Color> border;  // one per road border effect
        std::vector<Platform::Color> lights;  // one per fever road light
        Platform::Color fever = Platform::Color::White();
    };
    // One scenery display and its settings (which ones apply depends on the kind).
    struct Display {
        enum class Kind {
            FerverTime, RoadLights, BorderRoad, Background, Road, Ground, Trees, TreeFlash, Rocks,
            Intro, Spectrum
        };
        Kind kind = Kind::Background;
        std::string picture;
        int count = 0;
        float width = 0;
        float height = 0;
        float x = 0;       // distance of the display from the road's centre line
        float xMax = 0;
        float speed = 0;   // scroll or move speed, world units per second at game speed 1
        float tile = 0;    // length of one repeat of the picture, world units
    };
    // A pooled template of the theme: which of the level's templates it dresses, its pool name
    // and how many are made in advance.
    struct Template {
        std::string name;
        std::int32_t preload = 0;
    };

    std::string name;
    // The level's built-in scenery (road, pillars) instead of pictures: the default theme.
    bool builtInScenery = false;
    std::array<Platform::Color, 3> boxes{};
    Platform::Color glass{0.62f, 0.90f, 1.0f, 0.45f};
    Platform::Color glassRim{0.85f, 1.0f, 1.0f, 0.9f};
    Platform::Color coin{1.0f, 0.82f, 0.18f, 1};
    Platform::Color key{0.92f, 0.72f, 1.0f, 1};
    float fogStart = 45;
    float fogEnd = 120;
    std::vector<std::int32_t> listMainColorID{0, 1, 2};
    std::vector<Template> notes;  // box, then colour-switch gate
    std::vector<Template> vfxs;   // hit effects by box colour
    std::string glow;             // picture of one spark or light
    std::vector<std::string> gate;  // colour-switch gate picture by colour index
    std::vector<Variant> variants;
    std::vector<Display> displays;

    // Every picture the description names, package-relative, each once.
    std::vector<std::string> Pictures() const;
    bool Has(Display::Kind kind) const;

    // The description in `text`; nullopt with the reason when it is not valid JSON or misses
    // what every theme needs (three box colours, a colour variant, the box and gate templates, a
    // hit effect per box colour and, per variant, the colours of every light it lights).
    static std::optional<ThemeDescription> Parse(std::string_view text, std::string& reason);
    // "#rrggbb" or "#rrggbbaa".
    static std::optional<Platform::Color> ParseColor(std::string_view text);
};

}  // namespace Quillfen::Corvala
