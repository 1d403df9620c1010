#include "scenes/ComboWordLook.h"

#include <algorithm>
#include <cmath>

namespace Quillfen::Corvala {

using Platform::Color;

namespace {

float Linear(float channel) {
    return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

float ComboWordLook::Luminance(Color c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

Color ComboWordLook::Readable(Color c) {
    c.a = 1;
    // Luminance grows with every step toward white; a few steps of a bisection are plenty.
    if (Luminance(c) >= MinFillLuminance) return c;
    float lo = 0, hi = 1;
    for (int i = 0; i < 16; ++i) {
        const float mid = (lo + hi) / 2;
        (Luminance(Color::Lerp(c, Color::White(), mid)) >= MinFillLuminance ? hi : lo) = mid;
    }
    return Color::Lerp(c, Color::White(), hi);
}

Color ComboWordLook::OutlineOf(Color fill) {
    // A deep shade of the fill rather than black: the word keeps its colour at its edges.
    return {fill.r * 0.16f, fill.g * 0.16f, fill.b * 0.16f, fill.a};
}

Color ComboWordLook::ShadowOf(Color fill) {
    return {0, 0, 0, 0.55f * fill.a};
}

ComboWordLook ComboWordLook::At(int type, Color feverColor, float age, float seconds) {
    // Cool, Great, Perfect, fever time, endless mode.
    const Color kinds[] = {{0.55f, 0.92f, 1, 1}, {0.6f, 1, 0.6f, 1}, {1, 0.88f, 0.3f, 1}, feverColor,
                           {1, 0.68f, 0.35f, 1}};
    const Color fill = Readable(kinds[std::clamp(type, 0, 4)]);
    const float k = seconds > 0 ? std::clamp(age / seconds, 0.0f, 1.0f) : 1.0f;
    // Fully there for most of its time, then gone quickly: a word that fades all the way through
    // spends most of its life as a murky smear over the road.
    const float alpha = k <= HoldShare ? 1.0f : 1 - (k - HoldShare) / (1 - HoldShare);
    ComboWordLook look;
    look.fill = {fill.r, fill.g, fill.b, alpha};
    look.outline = OutlineOf(look.fill);
    look.shadow = ShadowOf(look.fill);
    look.rise = 60 * k;
    look.scale = 1 + 0.15f * (1 - k);
    return look;
}

}  // namespace Quillfen::Corvala
