#pragma once

#include "platform/engine/Math.h"

namespace Quillfen::Corvala {

// How a judgement word ("Perfect!", "Cool", "Fever time!", ...) looks over the road: a bright fill
// ringed by a dark outline of its own hue, so it reads over dark asphalt, bright skies and
// saturated fever roads alike, while it rises, shrinks back to size and fades out.
struct ComboWordLook {
    Platform::Color fill;
    Platform::Color outline;
    Platform::Color shadow;
    float rise = 0;   // canvas units above its place
    float scale = 1;

    // The look of word `type` (the combo show's kind) `age` seconds after it appeared, for a word
    // shown `seconds` long. `feverColor` is the theme's fever colour, which the fever word wears.
    static ComboWordLook At(int type, Platform::Color feverColor, float age, float seconds);
    // `c` lightened toward white until it is bright enough to read against a dark outline.
    static Platform::Color Readable(Platform::Color c);
    // The dark ring round a word of colour `fill`, and the shadow under it, at the word's alpha.
    static Platform::Color OutlineOf(Platform::Color fill);
    static Platform::Color ShadowOf(Platform::Color fill);
    // Relative luminance (0 black, 1 white) of a colour's red, green and blue.
    static float Luminance(Platform::Color c);

    static constexpr float MinFillLuminance = 0.5f;
    // The share of its time a word stays opaque before it fades out.
    static constexpr float HoldShare = 0.8f;
};

}  // namespace Quillfen::Corvala
