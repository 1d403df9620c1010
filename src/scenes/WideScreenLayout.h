#pragma once

#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/UiFactory.h"

namespace Quillfen::Platform {
class RectTransform;
}

namespace Quillfen::Corvala {

// Two placements of a screen's parts, one for tall windows and one for wide ones, swapped
// whenever the window changes shape: a screen laid out for a phone held upright puts its parts
// side by side on a landscape window instead of running them off its bottom.
class WideScreenLayout : public Platform::Component {
public:
    using Place = Platform::UiFactory::Place;

    void Add(Platform::RectTransform* rect, const Place& tall, const Place& wide);
    // A window counts as wide when it is wider than tall.
    static bool IsWide(int width, int height) { return width > height; }
    bool Wide() const { return m_wide.value_or(false); }

protected:
    void Start() override;
    void Update() override;

private:
    struct Entry {
        Platform::RectTransform* rect;
        Place tall;
        Place wide;
    };
    void Apply(bool wide);

    std::vector<Entry> m_entries;
    std::optional<bool> m_wide;
};

}  // namespace Quillfen::Corvala
