#pragma once

#include <functional>
#include <string>

#include "platform/engine/Math.h"
#include "platform/ui/Text.h"

namespace Quillfen::Platform {

class Button;
class Image;
class Node;
class RectTransform;
class Scene;

// Short ways to put the display toolkit's parts together in a builder.
class UiFactory {
public:
    // Where a rectangle sits in its parent: anchors, pivot, offset of the pivot from the anchors'
    // reference point, and size (the size grows with the parent where the anchors differ).
    struct Place {
        Vector2 anchorMin{0.5f, 0.5f};
        Vector2 anchorMax{0.5f, 0.5f};
        Vector2 pivot{0.5f, 0.5f};
        Vector2 position{0, 0};
        Vector2 size{100, 100};

        // Fills the parent, inset by `margin` on every side.
        static Place Fill(float margin = 0);
        // Centred at an offset from the parent's centre.
        static Place Centre(Vector2 position, Vector2 size);
        // A band across the parent's width, its top `fromTop` below the parent's top.
        static Place TopBand(float fromTop, float height, float sideMargin = 0);
        static Place BottomBand(float fromBottom, float height, float sideMargin = 0);
    };

    // A canvas at a sorting order, scaled from a 1080 x 1920 design blending width and height,
    // with the event system that turns taps into clicks.
    static Node* CreateCanvas(Scene& scene, const std::string& name, int sortingOrder, Node* parent = nullptr);
    static RectTransform* CreateRect(Scene& scene, const std::string& name, Node* parent, const Place& place);
    static void SetPlace(RectTransform& rect, const Place& place);
    // The same, returning the node.
    static Node* CreateBox(Scene& scene, const std::string& name, Node* parent, const Place& place);

    // A plain panel: colour from top to bottom, rounded corners, an optional shadow.
    static Image* AddPanel(Node& node, Color top, Color bottom, float cornerRadius, Color shadow = Color::Clear());
    static Text* AddText(Node& node, const std::string& text, int fontSize, Color color,
                         Text::Alignment alignment = Text::Alignment::MiddleCenter, bool bold = false);
    // A button over the node's rectangle (its panel is what takes the tap); the action name is the
    // handler's, for scripts and tools.
    static Button* AddButton(Node& node, const std::string& actionName, std::function<void()> onClick);
};

}  // namespace Quillfen::Platform
