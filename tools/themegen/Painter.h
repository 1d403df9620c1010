#pragma once

#include "Canvas.h"

namespace Quillfen::ThemeGen {

// What stands on a background's horizon, what a tree row is made of, and so on: the kinds of
// shapes the painter knows.
enum class Skyline { City, Mesas, Mountains, Hills, Volcano, Reef };
enum class TreeKind { Tower, Palm, Pine, Round, Spire, Kelp };
enum class PostKind { NeonPole, Lantern, Crystal, Firefly, Torch, Jelly };
enum class RockKind { Block, Sandstone, Ice, Mossy, Basalt, Coral };
enum class GroundKind { Grid, Sand, Snow, Grass, Lava, Seabed };
enum class SkyExtra { None, SunStripes, Sun, Aurora, Moon, Ember, Rays };

struct SkyLook {
    Rgba top, middle, horizon, below;
    Rgba sun;          // disc or moon colour
    Rgba silhouette;
    Rgba rim;          // light along the silhouette's top
    Skyline skyline = Skyline::Mountains;
    SkyExtra extra = SkyExtra::None;
    float stars = 0;   // 0..1
    unsigned seed = 1;
};

// The horizon of the level camera in a 9:16 picture, as a share of the height from the top.
constexpr float HorizonShare = 0.185f;

Canvas PaintSky(int width, int height, const SkyLook& look);
Canvas PaintGround(int size, GroundKind kind, Rgba base, Rgba line, unsigned seed);
Canvas PaintFlash(int width, int height, Rgba colour);
Canvas PaintGlow(int size);
Canvas PaintGate(int width, int height, Rgba colour);
Canvas PaintTree(int width, int height, TreeKind kind, unsigned seed);
Canvas PaintPost(int width, int height, PostKind kind);
Canvas PaintRock(int width, int height, RockKind kind, unsigned seed);
Canvas PaintIntro(int size, Rgba colour);

}  // namespace Quillfen::ThemeGen
