/*
 * Assembles interface nodes in code. A Place describes a rectangle; CreateRect makes a node and
 * applies the Place through SetPlace, and CreateBox does the same for callers that want the node.
 * The Add functions then put a component on an existing node and return it, so the caller can keep
 * it or set more on it.
 */
#include "platform/ui/UiFactory.h"

#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Quillfen::Platform {

UiFactory::Place UiFactory::Place::Fill(float margin) {
    // With stretched anchors the size is a difference from the parent's: a margin of 20 gives -40,
    // which the centred pivot splits into 20 on each side.
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * margin, -2 * margin}};
}

UiFactory::Place UiFactory::Place::Centre(Vector2 position, Vector2 size) {
    return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size};
}

UiFactory::Place UiFactory::Place::TopBand(float fromTop, float height, float sideMargin) {
    // The pivot is on the band's top edge and y grows upwards, so a fromTop of 100 becomes -100.
    // The height is absolute because both anchors share the same y, while the width is relative to
    // the parent's.
    return {{0, 1}, {1, 1}, {0.5f, 1}, {0, -fromTop}, {-2 * sideMargin, height}};
}

UiFactory::Place UiFactory::Place::BottomBand(float fromBottom, float height, float sideMargin) {
    // The pivot is on the bottom edge here, so the offset stays positive and a taller band grows
    // upwards.
    return {{0, 0}, {1, 0}, {0.5f, 0}, {0, fromBottom}, {-2 * sideMargin, height}};
}

Node* UiFactory::CreateCanvas(Scene& scene, const std::string& name, int sortingOrder, Node* parent) {
    Node* node = scene.CreateNode(name, parent);
    node->AddComponent<RectTransform>();
    auto* scaler = node->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    node->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    node->AddComponent<EventSystem>();
    return node;
}

// Sets all the fields of the Place, so it can also move a rectangle that was placed before.
void UiFactory::SetPlace(RectTransform& rect, const Place& place) {
    rect.SetAnchors(place.anchorMin, place.anchorMax);
    rect.SetPivot(place.pivot);
    rect.SetSizeDelta(place.size);
    rect.SetAnchoredPosition(place.position);
}

RectTransform* UiFactory::CreateRect(Scene& scene, const std::string& name, Node* parent, const Place& place) {
    Node* node = scene.CreateNode(name, parent);
    auto* rect = node->AddComponent<RectTransform>();
    SetPlace(*rect, place);
    return rect;
}

Node* UiFactory::CreateBox(Scene& scene, const std::string& name, Node* parent, const Place& place) {
    return &CreateRect(scene, name, parent, place)->GetNode();
}

Image* UiFactory::AddPanel(Node& node, Color top, Color bottom, float cornerRadius, Color shadow) {
    auto* image = node.AddComponent<Image>();
    image->color = top;
    // Equal colours leave the gradient off, and the panel is drawn from its plain colour.
    image->useGradient = !(top == bottom);
    image->gradientBottom = bottom;
    image->cornerRadius = cornerRadius;
    image->shadowColor = shadow;
    return image;
}

Text* UiFactory::AddText(Node& node, const std::string& text, int fontSize, Color color, Text::Alignment alignment,
                         bool bold) {
    auto* label = node.AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = alignment;
    if (bold) label->fontName = "Bold";
    return label;
}

Button* UiFactory::AddButton(Node& node, const std::string& actionName, std::function<void()> onClick) {
    auto* button = node.AddComponent<Button>();
    button->actionName = actionName;
    // The callback is kept for later clicks, so whatever it captures by reference must outlive the
    // button.
    button->AddListener(std::move(onClick));
    return button;
}

}  // namespace Quillfen::Platform
