/*
 * Turns the JSON text of a theme into a checked ThemeDescription, and lists the picture names a
 * finished description uses. Parse works from top to bottom: the small readers convert single
 * values, and the first failed check writes a sentence to reason and ends with no result, so a
 * half-filled description never leaves it. Displays are read before variants, because Has looks at
 * the displays gathered so far to decide which pictures and colours a variant must supply.
 * Pictures applies the same kind of test to pick the names.
 */
#include "themes/ThemeDescription.h"

#include <algorithm>
#include <charconv>

#include "platform/json/JsonDocument.h"

namespace Quillfen::Corvala {

using Platform::Color;
using Platform::JsonType;
using Platform::JsonView;
using Kind = ThemeDescription::Display::Kind;

namespace {

struct KindName {
    const char* name;
    Kind kind;
};
// A display's "Type" must match one of these strings exactly, including case and the spelling
// "FerverTime". A kind without a row here cannot be reached from a description.
constexpr KindName Kinds[] = {
    {"FerverTime", Kind::FerverTime}, {"RoadLights", Kind::RoadLights}, {"BorderRoad", Kind::BorderRoad},
    {"Background", Kind::Background}, {"Road", Kind::Road},             {"Ground", Kind::Ground},
    {"Trees", Kind::Trees},           {"TreeFlash", Kind::TreeFlash},   {"Rocks", Kind::Rocks},
    {"Intro", Kind::Intro},           {"Spectrum", Kind::Spectrum},
};

// Light effects each variant colours, per display kind.
constexpr std::size_t BorderEffects = 2;
// Parse compares list lengths with these two for equality, so a longer list fails as well. Its
// message says "two" in words and has to change with them.
constexpr std::size_t RoadLightEffects = 2;

// A value that is not a string becomes an empty one, which is why Parse checks required names for
// emptiness.
std::string Text(JsonView v) {
    return v.IsString() ? std::string(v.AsString()) : std::string();
}

// A value of the wrong type is not an error here: the fallback silently stands, unlike a bad
// colour, which fails the parse.
float Number(JsonView v, float fallback) {
    return v.IsNumber() ? static_cast<float>(v.AsDouble()) : fallback;
}

// On failure out keeps its old value, so a field's default survives.
bool ReadColor(JsonView v, Color& out) {
    if (!v.IsString()) return false;
    auto c = ThemeDescription::ParseColor(v.AsString());
    if (c) out = *c;
    return c.has_value();
}

// An empty array succeeds, so the caller has to check the count. After a failure out holds the
// colours read before the bad entry.
bool ReadColors(JsonView v, std::vector<Color>& out) {
    out.clear();
    if (!v.IsArray()) return false;
    for (std::size_t i = 0; i < v.Size(); ++i) {
        Color c;
        if (!ReadColor(v.At(i), c)) return false;
        out.push_back(c);
    }
    return true;
}

// Appends to out without clearing it, and accepts an empty array; Parse checks the counts.
bool ReadTemplates(JsonView v, std::vector<ThemeDescription::Template>& out) {
    if (!v.IsArray()) return false;
    for (std::size_t i = 0; i < v.Size(); ++i) {
        JsonView t = v.At(i);
        std::int64_t preload = 0;
        if (!t.Find("Name").IsString() || t.Find("Name").AsString().empty()) return false;
        // GetInt64 has to come first, since preload means something only once it succeeds. The
        // range 0 to 1000 also makes the later cast to 32 bits lossless.
        if (!t.Find("instancesToPreload").GetInt64(preload) || preload < 0 || preload > 1000) return false;
        out.push_back({Text(t.Find("Name")), static_cast<std::int32_t>(preload)});
    }
    return true;
}

}  // namespace

// Accepts "#" with six or eight hex digits. "#FF8000" gives 1, 128/255 (about 0.502) and 0, and
// the fourth part stays at 1.
std::optional<Color> ThemeDescription::ParseColor(std::string_view text) {
    // The length is tested first, so text[0] is never read from an empty string.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    float parts[4] = {0, 0, 0, 1};
    // Seven characters give three rounds (1, 3 and 5 are below 7); nine give a fourth, which
    // replaces the default 1.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned value = 0;
        const char* first = text.data() + 1 + i * 2;
        auto [end, ec] = std::from_chars(first, first + 2, value, 16);
        // from_chars stops at the first character that is not a hex digit and still reports
        // success: "1G" yields 1 with end one short. Comparing end rejects such pairs.
        if (ec != std::errc() || end != first + 2) return std::nullopt;
        parts[i] = static_cast<float>(value) / 255.0f;
    }
    return Color{parts[0], parts[1], parts[2], parts[3]};
}

bool ThemeDescription::Has(Kind kind) const {
    return std::any_of(displays.begin(), displays.end(), [&](const Display& d) { return d.kind == kind; });
}

// Names come out in order of first use, without blanks or repeats. A variant's sky, road and
// ground count only if the matching display is listed, while its flash always counts.
std::vector<std::string> ThemeDescription::Pictures() const {
    std::vector<std::string> all;
    auto add = [&](const std::string& name) {
        if (!name.empty() && std::find(all.begin(), all.end(), name) == all.end()) all.push_back(name);
    };
    add(glow);
    for (const std::string& g : gate) add(g);
    for (const Variant& v : variants) {
        if (Has(Kind::Background)) add(v.sky);
        if (Has(Kind::Road)) add(v.road);
        if (Has(Kind::Ground)) add(v.ground);
        add(v.flash);
    }
    for (const Display& d : displays) add(d.picture);
    return all;
}

// reason is written only on failure; after a success it still holds whatever the caller passed in.
std::optional<ThemeDescription> ThemeDescription::Parse(std::string_view text, std::string& reason) {
    const Platform::JsonDocument doc = Platform::JsonDocument::Parse(text);
    if (!doc.Ok()) {
        reason = "bad JSON (" + doc.Error().Describe() + ")";
        return std::nullopt;
    }
    const JsonView root = doc.Root();
    if (!root.IsObject()) {
        reason = "the description is not a JSON object";
        return std::nullopt;
    }
    ThemeDescription d;
    d.name = Text(root.Find("Name"));
    std::vector<Color> boxes;
    if (!ReadColors(root.Find("Boxes"), boxes) || boxes.size() != d.boxes.size()) {
        reason = "\"Boxes\" must hold three colours";
        return std::nullopt;
    }
    // The length check above must stay ahead of this copy, which has no bound of its own on the
    // destination.
    std::copy(boxes.begin(), boxes.end(), d.boxes.begin());
    // These colours are optional: an absent key keeps the default, but a key with an unreadable
    // colour fails the parse.
    for (auto [key, field] : {std::pair{"Glass", &d.glass}, std::pair{"GlassRim", &d.glassRim},
                              std::pair{"Coin", &d.coin}, std::pair{"Key", &d.key}}) {
        if (root.Find(key).IsValid() && !ReadColor(root.Find(key), *field)) {
            reason = std::string("\"") + key + "\" is not a colour";
            return std::nullopt;
        }
    }
    d.fogStart = Number(root.Find("FogStart"), d.fogStart);
    d.fogEnd = Number(root.Find("FogEnd"), d.fogEnd);
    // An array replaces the default list as a whole; anything else leaves the default. The length
    // check below applies to both cases. Repeated indexes are accepted.
    if (JsonView ids = root.Find("ListMainColorID"); ids.IsArray()) {
        d.listMainColorID.clear();
        for (std::size_t i = 0; i < ids.Size(); ++i) {
            std::int64_t id = 0;
            if (!ids.At(i).GetInt64(id) || id < 0 || id > 2) {
                reason = "\"ListMainColorID\" holds a colour index outside 0 to 2";
                return std::nullopt;
            }
            d.listMainColorID.push_back(static_cast<std::int32_t>(id));
        }
    }
    if (d.listMainColorID.size() != d.boxes.size()) {
        reason = "\"ListMainColorID\" needs one colour index per box colour";
        return std::nullopt;
    }
    if (!ReadTemplates(root.Find("ListTypeNotes"), d.notes) || d.notes.size() < 2) {
        reason = "\"ListTypeNotes\" needs the box and the colour-switch gate";
        return std::nullopt;
    }
    if (!ReadTemplates(root.Find("ListTypeVfxs"), d.vfxs) || d.vfxs.size() != d.boxes.size()) {
        reason = "\"ListTypeVfxs\" needs one hit effect per box colour";
        return std::nullopt;
    }
    d.glow = Text(root.Find("Glow"));
    if (JsonView gate = root.Find("Gate"); gate.IsArray()) {
        for (std::size_t i = 0; i < gate.Size(); ++i) d.gate.push_back(Text(gate.At(i)));
    }
    if (d.glow.empty() || d.gate.size() != d.boxes.size()) {
        reason = "\"Glow\" and one \"Gate\" picture per box colour are needed";
        return std::nullopt;
    }
    const JsonView displays = root.Find("Displays");
    if (!displays.IsArray()) {
        reason = "\"Displays\" is missing";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < displays.Size(); ++i) {
        const JsonView v = displays.At(i);
        const std::string type = Text(v.Find("Type"));
        const auto* known = std::find_if(std::begin(Kinds), std::end(Kinds),
                                         [&](const KindName& k) { return type == k.name; });
        // An unknown type rejects the whole theme instead of being skipped.
        if (known == std::end(Kinds)) {
            reason = "unknown display \"" + type + "\"";
            return std::nullopt;
        }
        Display display;
        display.kind = known->kind;
        display.picture = Text(v.Find("Picture"));
        // Clamping happens before the cast because converting a float outside int's range is
        // undefined. 100 becomes 64, -3 becomes 0 and 2.9 is cut to 2.
        display.count = static_cast<int>(std::clamp(Number(v.Find("Count"), 0), 0.0f, 64.0f));
        display.width = Number(v.Find("Width"), 0);
        display.height = Number(v.Find("Height"), 0);
        display.x = Number(v.Find("X"), 0);
        // Falls back to the X just read, so the order of these two lines matters: X 3 without
        // "XMax" gives 3 for both.
        display.xMax = Number(v.Find("XMax"), display.x);
        display.speed = Number(v.Find("Speed"), 0);
        display.tile = Number(v.Find("Tile"), 0);
        // These kinds take their picture from the display itself, whereas sky and ground pictures
        // come from each variant.
        const bool needsPicture = display.kind == Kind::Trees || display.kind == Kind::TreeFlash ||
                                  display.kind == Kind::Rocks || display.kind == Kind::Intro;
        if (needsPicture && display.picture.empty()) {
            reason = "display \"" + type + "\" names no picture";
            return std::nullopt;
        }
        d.displays.push_back(display);
    }
    const JsonView variants = root.Find("Variants");
    if (!variants.IsArray() || variants.Size() == 0) {
        reason = "\"Variants\" needs at least one colour variant";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < variants.Size(); ++i) {
        const JsonView v = variants.At(i);
        const std::string where = "variant " + std::to_string(i) + ": ";
        Variant variant;
        variant.sky = Text(v.Find("Sky"));
        variant.road = Text(v.Find("Road"));
        variant.ground = Text(v.Find("Ground"));
        variant.flash = Text(v.Find("Flash"));
        if (variant.flash.empty() || (d.Has(Kind::Background) && variant.sky.empty()) ||
            (d.Has(Kind::Ground) && variant.ground.empty())) {
            reason = where + "a picture of its displays is not named";
            return std::nullopt;
        }
        // "Border" and "Lights" must be arrays even when no display uses them; an empty array is
        // enough then.
        bool colours = ReadColor(v.Find("Fog"), variant.fog) && ReadColor(v.Find("Tree"), variant.tree) &&
                       ReadColor(v.Find("Post"), variant.post) && ReadColor(v.Find("Lane"), variant.lane) &&
                       ReadColor(v.Find("Edge"), variant.edge) && ReadColor(v.Find("Fever"), variant.fever) &&
                       ReadColors(v.Find("Border"), variant.border) &&
                       ReadColors(v.Find("Lights"), variant.lights);
        // Testing colours first keeps an earlier failure from being overwritten by a good
        // "Asphalt".
        if (v.Find("Asphalt").IsValid()) colours = colours && ReadColor(v.Find("Asphalt"), variant.asphalt);
        if (!colours) {
            reason = where + "a colour is missing or not a colour";
            return std::nullopt;
        }
        // Every light is addressed by the variant: a short list would leave a light uncoloured.
        if ((d.Has(Kind::BorderRoad) && variant.border.size() != BorderEffects) ||
            (d.Has(Kind::RoadLights) && variant.lights.size() != RoadLightEffects)) {
            reason = where + "needs two \"Border\" and two \"Lights\" colours";
            return std::nullopt;
        }
        d.variants.push_back(std::move(variant));
    }
    return d;
}

}  // namespace Quillfen::Corvala
