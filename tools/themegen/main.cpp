// themegen: paints every theme package's pictures and writes its description into resources/Theme.
//   themegen --resources DIR
// The output depends only on the code: no clock, no random seed from outside, fixed encoding.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Painter.h"

namespace fs = std::filesystem;
using namespace Quillfen::ThemeGen;
using Json = nlohmann::ordered_json;

namespace {

// Picture sizes: backgrounds at a third of 1080 x 1920 (smooth gradients scale up cleanly).
constexpr int SkyW = 360, SkyH = 640;
// Only the top of the sky is seen above the floor: 0.275 of the screen's height (the game's
// SkyShare), 8 rows below the horizon.
constexpr int SkyRows = 176;
// The ground picture is square, since Package passes this one size to PaintGround.
constexpr int GroundSize = 128;
// Half the sky's size on each side, so it keeps the same 9:16 shape: 180 x 6 = 1080 and 320 x 6 =
// 1920.
constexpr int FlashW = 180, FlashH = 320;

// One colour variant, filled by position in the Themes table: 17 strings per entry. The fields
// share one type, so two swapped colours still compile and simply paint or describe the wrong
// thing. A new field has to go into every row at the same place.
struct VariantSpec {
    const char* top;
    const char* middle;
    // Used twice by the sky picture and once more as the variant's Fog colour, so changing it
    // moves the painted horizon and the fog together.
    const char* horizon;
    const char* sun;
    const char* silhouette;
    const char* rim;
    const char* asphalt;
    // Besides the variant's own Edge, the first variant's value colours the single intro picture
    // of the whole theme.
    const char* edge;
    const char* groundBase;
    const char* groundLine;
    const char* tree;
    const char* post;
    const char* lane;
    const char* flash;
    const char* border;
    const char* lights;
    const char* fever;
};

// One row of the Themes table, also filled by position. The name becomes the package's folder and
// the suffix of its note and effect names, so renaming a theme moves its output and changes those
// names.
struct ThemeSpec {
    const char* name;
    // Each colour is written to Boxes and also painted as the gate picture with the same index.
    const char* boxes[3];
    Skyline skyline;
    SkyExtra extra;
    float stars;
    TreeKind tree;
    int trees;
    float treeHeight;
    PostKind post;
    RockKind rock;
    // Zero means the theme has no rocks: neither the picture nor the Rocks display is written, and
    // the RockKind beside it has no effect, as in NeonCity.
    int rocks;
    GroundKind ground;
    // When false, the three spectrum numbers below are not written at all, which is why those rows
    // hold zeros.
    bool spectrum;
    // Bars per bank and the shares of the screen's width of the gap between the banks and of each.
    int spectrumBars;
    // Written as the display's X, with spectrumWidth as its Width. In Abyss two banks of 0.45 and
    // a gap of 0.05 take 0.95 of the screen's width.
    float spectrumGap;
    float spectrumWidth;
    VariantSpec variants[3];
};

// Six looks, each with three colour variants the level steps through. Box colours stand apart
// from the theme's own hues so a box reads against every variant.
const ThemeSpec Themes[] = {
    {"NeonCity", {"#ff3d8b", "#2de2ff", "#ffe14a"}, Skyline::City, SkyExtra::SunStripes, 0.8f,
     TreeKind::Tower, 14, 16, PostKind::NeonPole, RockKind::Block, 0, GroundKind::Grid, true, 6, 0.0f, 0.15f,
     {{"#120526", "#4b0f6b", "#ff4fa0", "#ff8a3d", "#1a0830", "#ff69c8", "#140a24", "#ff3df0", "#12061f",
       "#b52dff", "#3a1a6a", "#ff5ce1", "#7a4fd0", "#ff3df0", "#ff3df0", "#2de2ff", "#ff7ae8"},
      {"#020a24", "#0a3a7a", "#29c8ff", "#7ef9ff", "#04112a", "#5ff2ff", "#0b1022", "#2de2ff", "#040c1e",
       "#2d7bff", "#123a6a", "#43f0ff", "#4f7ad0", "#2de2ff", "#2de2ff", "#ff3d8b", "#8ff7ff"},
      {"#1a0622", "#6b1050", "#ff7a59", "#ffd36b", "#250a24", "#ffb36b", "#180b1c", "#ffb340", "#170814",
       "#ff6a3d", "#5a1f4a", "#ffc36b", "#c0608a", "#ffb340", "#ffb340", "#b52dff", "#ffd27a"}}},
    {"Sunset", {"#1fd6c8", "#8a5cff", "#f4ff6b"}, Skyline::Mesas, SkyExtra::Sun, 0.0f,
     TreeKind::Palm, 12, 11, PostKind::Lantern, RockKind::Sandstone, 12, GroundKind::Sand, false, 0, 0.0f, 0.0f,
     {{"#2b1747", "#b0436b", "#ff9a52", "#ffd27a", "#3a1838", "#ffb26b", "#2a1a22", "#ffb870", "#4a2630",
       "#8a4a3a", "#2a1020", "#ffc27a", "#b07a6a", "#ff9a52", "#ffb870", "#ff7a52", "#ffd27a"},
      {"#12183f", "#5a2c6b", "#e0607a", "#ff9eb0", "#241333", "#ff8aa0", "#1e1626", "#ff8aa0", "#342036",
       "#6a3a52", "#1c0e24", "#ffa0c0", "#9a6a8a", "#ff7ea0", "#ff8aa0", "#ffb26b", "#ffc0d0"},
      {"#3a1f10", "#c2561f", "#ffc35a", "#fff0a0", "#40200e", "#ffe08a", "#2a1c14", "#ffd36b", "#5a3418",
       "#a8703a", "#2e160a", "#ffe09a", "#c09060", "#ffc35a", "#ffd36b", "#ff8a3d", "#fff0a0"}}},
    {"Glacier", {"#ff4d5e", "#ffa23a", "#c06bff"}, Skyline::Mountains, SkyExtra::Aurora, 0.9f,
     TreeKind::Pine, 16, 10, PostKind::Crystal, RockKind::Ice, 10, GroundKind::Snow, false, 0, 0.0f, 0.0f,
     {{"#030b22", "#0c2a58", "#5fa8d8", "#4dffb0", "#0e2240", "#cfefff", "#17233a", "#9ff0ff", "#b8d4ea",
       "#e8f6ff", "#0e2a3a", "#8ff0ff", "#7aa6c8", "#9ff0ff", "#9ff0ff", "#4dffb0", "#c8fff0"},
      {"#0a0624", "#2a1a5a", "#8a90d8", "#b47aff", "#1a1640", "#e0d8ff", "#1c1a3a", "#c8a8ff", "#c8c4ea",
       "#f0ecff", "#1a1a3a", "#d0b0ff", "#9a90c8", "#c8a8ff", "#c8a8ff", "#7ad8ff", "#e8d8ff"},
      {"#0a1a2a", "#2a6a8a", "#bfe6f0", "#7affd8", "#1a3a4a", "#ffffff", "#1e2a34", "#aaf8ff", "#d8ecf2",
       "#ffffff", "#123040", "#b0fff0", "#8ab8c8", "#aaf8ff", "#aaf8ff", "#7affd8", "#e0fff8"}}},
    {"Forest", {"#ff8a3d", "#ff4fd8", "#4fc3ff"}, Skyline::Hills, SkyExtra::Moon, 0.7f,
     TreeKind::Round, 16, 9, PostKind::Firefly, RockKind::Mossy, 10, GroundKind::Grass, false, 0, 0.0f, 0.0f,
     {{"#020d12", "#0b2a2e", "#2f6a5a", "#f0f4d8", "#06170f", "#9fe0a0", "#0e1814", "#b8ff7a", "#0c2216",
       "#2e5a2a", "#0c3a22", "#d8ff7a", "#4a7a5a", "#b8ff7a", "#b8ff7a", "#ffe36b", "#e0ffa0"},
      {"#05081c", "#122a4a", "#3a5a8a", "#d8e8ff", "#0a1226", "#a0c0ff", "#10141e", "#8ad0ff", "#101c2a",
       "#2a4a6a", "#10263e", "#a0e0ff", "#4a6a8a", "#8ad0ff", "#8ad0ff", "#c8ff7a", "#c8e8ff"},
      {"#140a1c", "#3a1a3a", "#8a4a5a", "#ffe0c0", "#1a0c16", "#ffb0a0", "#181014", "#ffc08a", "#24141a",
       "#5a2a3a", "#2a1024", "#ffd09a", "#7a5060", "#ffc08a", "#ffc08a", "#ff9ad0", "#ffe0c8"}}},
    {"Volcano", {"#3de8ff", "#a6ff3d", "#c77dff"}, Skyline::Volcano, SkyExtra::Ember, 0.2f,
     TreeKind::Spire, 12, 10, PostKind::Torch, RockKind::Basalt, 14, GroundKind::Lava, false, 0, 0.0f, 0.0f,
     {{"#080204", "#2a0608", "#a0240e", "#ff5a1f", "#120506", "#ff6a1f", "#120a0a", "#ff5a1f", "#140807",
       "#ff4a10", "#1a0c0c", "#ff8a3d", "#7a3a2a", "#ff4a10", "#ff5a1f", "#ffb03d", "#ffa050"},
      {"#0a0208", "#2a0620", "#8a1a3a", "#ff3d6a", "#14040c", "#ff4d7a", "#120a10", "#ff3d6a", "#12060c",
       "#ff2d5a", "#1c0a14", "#ff7aa0", "#7a3a50", "#ff2d5a", "#ff3d6a", "#ff8a3d", "#ff9ab0"},
      {"#0c0602", "#3a1a04", "#c06a0e", "#ffc03d", "#180c04", "#ffb02d", "#14100a", "#ffb02d", "#181006",
       "#ffa01a", "#20140a", "#ffd06b", "#8a6a3a", "#ffa01a", "#ffb02d", "#ff5a1f", "#ffd890"}}},
    {"Abyss", {"#ff6f61", "#ffd23f", "#ff4fa3"}, Skyline::Reef, SkyExtra::Rays, 0.0f,
     TreeKind::Kelp, 14, 12, PostKind::Jelly, RockKind::Coral, 12, GroundKind::Seabed, true, 8, 0.05f, 0.45f,
     {{"#0a4a6a", "#063a5a", "#04324e", "#7affff", "#02202e", "#3ad8d8", "#061a26", "#2de2d0", "#0a2a36",
       "#2ab8c0", "#0e4a4a", "#6affe8", "#2a7a8a", "#2de2d0", "#2de2d0", "#7affff", "#a0fff8"},
      {"#0a2a6a", "#061e4e", "#04163a", "#8ab0ff", "#020c24", "#5a8aff", "#060e22", "#5a8aff", "#081630",
       "#3a6ad0", "#0e2a5a", "#8ab8ff", "#3a5a9a", "#5a8aff", "#5a8aff", "#b07aff", "#c0d8ff"},
      {"#1a4a5a", "#0e3a4a", "#0a2e3a", "#a0ffd0", "#041a20", "#6affb0", "#081a1e", "#4affb0", "#0c2a2a",
       "#3ad89a", "#0e4a3a", "#8affc8", "#3a8a7a", "#4affb0", "#4affb0", "#ffd23f", "#c0ffe0"}}},
};

// Writes through a temporary neighbour and then renames it over the target, so a write reported as
// failed throws before the old file is touched.
void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    fs::path temp = path;
    // Appends to the file name rather than adding a path part, giving for example Theme.json.tmp.
    // Staying in the same folder keeps the rename within one directory.
    temp += ".tmp";
    {
        // Binary mode stops Windows from expanding newline bytes, which would corrupt a PNG and
        // make the JSON differ between platforms.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // A stream that could not be opened is already in a failed state, so this one check also
        // reports a failed open.
        if (!out) throw std::runtime_error("cannot write " + temp.string());
    }
    // The block above has ended, so the stream is closed by now; Windows can refuse to rename a
    // file that is still open. An existing target is replaced.
    fs::rename(temp, path);
}

// Adds the encoded size to the caller's running total. The suffix is added here only, so
// Theme.json refers to a picture by its bare name, such as sky_0.
void WritePicture(const fs::path& folder, const std::string& name, const Canvas& canvas, std::size_t& total) {
    const std::vector<std::uint8_t> png = canvas.EncodePng();
    total += png.size();
    Write(folder / (name + ".png.bytes"), png);
}

// Starts a display entry. The ordered JSON type keeps insertion order, so Type comes first in the
// output, ahead of whatever the caller adds.
Json Display(const char* type) {
    Json d;
    d["Type"] = type;
    return d;
}

// Paints one theme's pictures, then builds and writes its description. Theme.json comes last, so a
// picture that throws leaves the previous description in place. The result counts picture bytes
// only.
std::size_t Package(const fs::path& root, const ThemeSpec& t, unsigned seed) {
    const fs::path folder = root / t.name;
    std::size_t total = 0;
    Json variants = Json::array();
    for (int i = 0; i < 3; ++i) {
        const VariantSpec& v = t.variants[i];
        // Positional again, with the horizon colour passed for two neighbouring members. The seed
        // shifts by the variant index, so NeonCity's skies use 101, 102 and 103.
        SkyLook sky{Hex(v.top),        Hex(v.middle), Hex(v.horizon), Hex(v.horizon), Hex(v.sun),
                    Hex(v.silhouette), Hex(v.rim),    t.skyline,      t.extra,        t.stars,
                    seed + static_cast<unsigned>(i)};
        const std::string n = std::to_string(i);
        WritePicture(folder, "sky_" + n, PaintSky(SkyW, SkyH, sky).Top(SkyRows), total);
        // Takes the unshifted seed, unlike the sky, so the three ground pictures differ only in
        // the two colours passed in.
        WritePicture(folder, "ground_" + n, PaintGround(GroundSize, t.ground, Hex(v.groundBase), Hex(v.groundLine), seed),
                     total);
        WritePicture(folder, "flash_" + n, PaintFlash(FlashW, FlashH, Hex(v.flash)), total);
        Json variant;
        // These names must match the ones given to WritePicture above.
        variant["Sky"] = "sky_" + n;
        variant["Asphalt"] = v.asphalt;
        variant["Ground"] = "ground_" + n;
        variant["Flash"] = "flash_" + n;
        variant["Fog"] = v.horizon;
        variant["Tree"] = v.tree;
        variant["Post"] = v.post;
        variant["Lane"] = v.lane;
        variant["Edge"] = v.edge;
        // Two plain strings in braces become a JSON array, here the same colour twice.
        variant["Border"] = {v.border, v.border};
        variant["Lights"] = {v.lights, v.fever};
        variant["Fever"] = v.fever;
        variants.push_back(variant);
    }
    WritePicture(folder, "glow", PaintGlow(64), total);
    // The index ties gate_0 to gate_2 to the three entries of Boxes.
    for (int c = 0; c < 3; ++c) WritePicture(folder, "gate_" + std::to_string(c), PaintGate(256, 64, Hex(t.boxes[c])), total);
    WritePicture(folder, "tree", PaintTree(128, 256, t.tree, seed), total);
    WritePicture(folder, "post", PaintPost(64, 192, t.post), total);
    WritePicture(folder, "intro", PaintIntro(256, Hex(t.variants[0].edge)), total);
    // The same condition guards the Rocks display further down; the two must agree, or the
    // description would name a picture that was not written.
    if (t.rocks > 0) WritePicture(folder, "rock", PaintRock(128, 96, t.rock, seed), total);

    Json theme;
    theme["Name"] = t.name;
    theme["Boxes"] = {t.boxes[0], t.boxes[1], t.boxes[2]};
    theme["Glass"] = "#8fe6ff4d";
    theme["GlassRim"] = "#e8ffffe6";
    theme["Coin"] = "#ffd23a";
    theme["Key"] = "#f0c8ff";
    theme["FogStart"] = 50;
    theme["FogEnd"] = 135;
    theme["ListMainColorID"] = {0, 1, 2};
    const std::string suffix = std::string("_") + t.name;
    // Braced pairs that begin with a string become an object, and the outer braces collect the two
    // objects into an array. For NeonCity the second name is Color_Boundary_NeonCity.
    theme["ListTypeNotes"] = {{{"Name", "Cube"}, {"instancesToPreload", 30}},
                              {{"Name", "Color_Boundary" + suffix}, {"instancesToPreload", 4}}};
    Json vfxs = Json::array();
    for (int c = 0; c < 3; ++c)
        vfxs.push_back({{"Name", "fx_hit" + suffix + "_" + std::to_string(c)}, {"instancesToPreload", 6}});
    theme["ListTypeVfxs"] = vfxs;
    theme["Glow"] = "glow";
    theme["Gate"] = {"gate_0", "gate_1", "gate_2"};
    Json displays = Json::array();
    displays.push_back(Display("FerverTime"));
    displays.push_back(Display("RoadLights"));
    displays.push_back(Display("BorderRoad"));
    displays.push_back(Display("Background"));
    Json road = Display("Road");
    road["Width"] = 8.6;
    road["Tile"] = 10;
    // Ground, Trees and TreeFlash repeat this value as separate literals, so changing the common
    // speed means editing all four.
    road["Speed"] = 20;
    displays.push_back(road);
    Json ground = Display("Ground");
    ground["Width"] = 140;
    ground["Tile"] = 7;
    ground["Speed"] = 20;
    displays.push_back(ground);
    Json trees = Display("Trees");
    trees["Picture"] = "tree";
    trees["Count"] = t.trees;
    trees["Height"] = t.treeHeight;
    trees["Speed"] = 20;
    displays.push_back(trees);
    Json posts = Display("TreeFlash");
    posts["Picture"] = "post";
    posts["Count"] = 12;
    posts["Height"] = 3.2;
    posts["Width"] = 1.1;
    posts["X"] = 5.4;
    posts["Speed"] = 20;
    displays.push_back(posts);
    if (t.rocks > 0) {
        Json rocks = Display("Rocks");
        rocks["Picture"] = "rock";
        rocks["Count"] = t.rocks;
        rocks["Height"] = 2.2;
        rocks["X"] = 6.5;
        rocks["XMax"] = 11;
        displays.push_back(rocks);
    }
    Json intro = Display("Intro");
    intro["Picture"] = "intro";
    intro["Height"] = 9;
    intro["Width"] = 9;
    displays.push_back(intro);
    if (t.spectrum) {
        Json bars = Display("Spectrum");
        bars["Count"] = t.spectrumBars;
        bars["Height"] = 8;
        bars["X"] = t.spectrumGap;
        // The float is widened to double before it is stored, so 0.15f appears in the file as
        // 0.15000000596046448, while double literals such as 3.2 are written as typed.
        bars["Width"] = t.spectrumWidth;
        displays.push_back(bars);
    }
    theme["Displays"] = displays;
    theme["Variants"] = variants;
    const std::string text = theme.dump(2) + "\n";
    Write(folder / "Theme.json", std::vector<std::uint8_t>(text.begin(), text.end()));
    return total;
}

}  // namespace

// Returns 0 on success, 1 when generation throws and 2 for bad arguments. If the option is
// repeated, the last directory wins.
int main(int argc, char** argv) {
    fs::path resources;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option without a value fails the second test and falls into the usage branch, so argv
        // is not read past its end.
        if (arg == "--resources" && i + 1 < argc) {
            resources = argv[++i];
        } else {
            std::cerr << "usage: themegen --resources DIR\n";
            return 2;
        }
    }
    if (resources.empty()) {
        std::cerr << "usage: themegen --resources DIR\n";
        return 2;
    }
    // Themes finished before an exception stay on disk, and the closing total is not printed.
    try {
        std::size_t all = 0;
        unsigned seed = 101;
        for (const ThemeSpec& theme : Themes) {
            const std::size_t bytes = Package(resources / "Theme", theme, seed);
            // Seeds follow table order: 101, 138, 175 and so on up to 286. Inserting or moving a
            // theme therefore changes the seeded pictures of the themes it shifts. The step is
            // wider than the three sky seeds a theme uses, so no two themes share one.
            seed += 37;
            all += bytes;
            std::printf("%-10s %7zu bytes of pictures\n", theme.name, bytes);
        }
        std::printf("all themes %zu bytes\n", all);
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
