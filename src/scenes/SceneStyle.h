#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace Quillfen::Platform {
class Button;
class Node;
class Scene;
}  // namespace Quillfen::Platform

namespace Quillfen::Corvala {

// The look shared by the game's screens: a night-sky gradient, frosted cards, glossy pill
// buttons, gold coins and stars. Sizes are in the 1080 x 1920 design units of the canvases.
struct SceneStyle {
    using Color = Platform::Color;
    using Place = Platform::UiFactory::Place;

    static constexpr Color SkyTop{0.16f, 0.08f, 0.34f, 1};
    static constexpr Color SkyBottom{0.03f, 0.02f, 0.09f, 1};
    static constexpr Color CardTop{0.24f, 0.16f, 0.44f, 0.94f};
    static constexpr Color CardBottom{0.13f, 0.08f, 0.27f, 0.94f};
    static constexpr Color Shadow{0, 0, 0, 0.45f};
    static constexpr Color Pink{1.0f, 0.36f, 0.68f, 1};
    static constexpr Color PinkDeep{0.80f, 0.16f, 0.50f, 1};
    static constexpr Color Cyan{0.30f, 0.86f, 1.0f, 1};
    static constexpr Color CyanDeep{0.10f, 0.52f, 0.86f, 1};
    static constexpr Color Green{0.45f, 0.92f, 0.45f, 1};
    static constexpr Color GreenDeep{0.14f, 0.66f, 0.32f, 1};
    static constexpr Color Gold{1.0f, 0.84f, 0.26f, 1};
    static constexpr Color GoldDeep{0.93f, 0.56f, 0.10f, 1};
    static constexpr Color Text{0.97f, 0.96f, 1.0f, 1};
    static constexpr Color TextDim{0.74f, 0.70f, 0.88f, 1};
    static constexpr Color TextShadow{0.02f, 0.0f, 0.08f, 0.55f};
    static constexpr Color StarOff{0.36f, 0.32f, 0.52f, 1};

    // A translation term in the player's language.
    static std::string Term(const std::string& term);
    // A canvas with the sky behind everything and two soft glows.
    static Platform::Node* ScreenCanvas(Platform::Scene& scene, const std::string& name, int sortingOrder = 0);
    static Platform::Node* Card(Platform::Scene& scene, Platform::Node* parent, const std::string& name,
                                const Place& place, float radius = 44);
    static Platform::Text* Label(Platform::Scene& scene, Platform::Node* parent, const std::string& name,
                                 const Place& place, const std::string& text, int size, Color color = Text,
                                 Platform::Text::Alignment alignment = Platform::Text::Alignment::MiddleCenter,
                                 bool bold = false);
    // A label showing a translation term, remembered in `terms` so a popup can relabel it when
    // the language changes.
    static Platform::Text* TermLabel(std::vector<std::pair<Platform::Text*, std::string>>& terms, Platform::Node& parent,
                                     const std::string& name, const Place& place, const std::string& term, int size,
                                     Color color, Platform::Text::Alignment alignment, bool bold);
    // A rounded glossy button with its label; the action name is the handler's.
    static Platform::Button* PillButton(Platform::Scene& scene, Platform::Node* parent, const std::string& name,
                                        const Place& place, const std::string& label,
                                        const std::string& actionName, std::function<void()> onClick,
                                        Color top = Pink, Color bottom = PinkDeep, int fontSize = 48);
    // A gold coin with the amount beside it; returns the amount's label.
    static Platform::Text* CoinBadge(Platform::Scene& scene, Platform::Node* parent, const Place& place,
                                     int fontSize = 52);
    // A star glyph; lit or dimmed.
    static Platform::Text* Star(Platform::Scene& scene, Platform::Node* parent, const std::string& name,
                                const Place& place, int size, bool lit);
};

}  // namespace Quillfen::Corvala
