/*
 * Builds the pieces that popups are made of: the helpers create nodes under the parent they are
 * given, place them through Rect and add images, texts or a button. Panel comes first, and the
 * node it returns is the parent for the title, body and buttons. Vertical offsets count upwards,
 * so a distance below the top edge is passed as a negative number. The texts and buttons are
 * returned so that a popup can keep them and fill or change them later.
 */
#include "scenes/PopUpLook.h"

#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Quillfen {

using Platform::Color;
using Platform::Image;
using Platform::Node;
using Platform::RectTransform;
using Platform::Text;
using Platform::Vector2;

// Takes the node's existing rectangle if it has one, so calling this again moves the node instead
// of adding a second component. The offsets are measured from the anchors.
RectTransform* PopUpLook::Rect(Node& node, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin,
                               Vector2 offsetMax) {
    auto* rect = node.GetComponent<RectTransform>();
    if (rect == nullptr) rect = node.AddComponent<RectTransform>();
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetOffsetMin(offsetMin);
    rect->SetOffsetMax(offsetMax);
    return rect;
}

Node* PopUpLook::Child(Node& parent, std::string name) {
    return parent.GetScene()->CreateNode(std::move(name), &parent);
}

Node* PopUpLook::BlackBackground(Node& parent) {
    Node* bg = Child(parent, "BlackBG");
    Rect(*bg, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    bg->AddComponent<Image>()->color = kBlackBackground;
    return bg;
}

Node* PopUpLook::Panel(Node& root, Vector2 size) {
    const Vector2 half = size / 2;
    // The lit edge is a slightly larger panel behind the panel, and carries the shadow.
    Node* edge = Child(root, "PanelEdge");
    // For a size of 860 x 660 the half is 430 x 330, so the edge reaches 434 x 334 each way from
    // the centre. The panel inside is inset by 4 and comes out at exactly 860 x 660.
    Rect(*edge, {0.5f, 0.5f}, {0.5f, 0.5f}, -half - Vector2{4, 4}, half + Vector2{4, 4});
    auto* edgeImage = edge->AddComponent<Image>();
    edgeImage->color = kPanelEdge;
    edgeImage->cornerRadius = kPanelRadius + 4;
    edgeImage->shadowColor = {0, 0, 0, 0.6f};
    edgeImage->shadowOffset = {0, -18};
    edgeImage->shadowSoftness = 40;
    Node* panel = Child(*edge, "Panel");
    Rect(*panel, {0, 0}, {1, 1}, {4, 4}, {-4, -4});
    auto* image = panel->AddComponent<Image>();
    image->color = kPanel;
    image->cornerRadius = kPanelRadius;
    return panel;
}

Text* PopUpLook::Title(Node& panel, const std::string& text) {
    Node* title = Child(panel, "Title");
    // The title takes the band from 40 to 150 units below the top edge and the accent bar 162 to
    // 172, so content placed under them has to start lower than 172.
    Rect(*title, {0, 1}, {1, 1}, {48, -150}, {-48, -40});
    auto* label = title->AddComponent<Text>();
    label->text = text;
    label->fontName = "Bold";
    label->fontSize = 58;
    label->resizeTextForBestFit = true;
    label->resizeTextMinSize = 36;
    label->color = kTitle;
    label->alignment = Text::Alignment::MiddleCenter;
    Node* accent = Child(panel, "Accent");
    Rect(*accent, {0.5f, 1}, {0.5f, 1}, {-70, -172}, {70, -162});
    auto* bar = accent->AddComponent<Image>();
    bar->color = kPrimary;
    bar->cornerRadius = 5;
    bar->raycastTarget = false;
    return label;
}

Text* PopUpLook::Body(Node& panel, float top, float bottom, const std::string& text, int fontSize,
                      Text::Alignment alignment) {
    Node* body = Child(panel, "Description");
    // Both distances change sign because they run down from the top: 200 and 470 give offsets of
    // -470 and -200, a box 270 units tall. The bottom must be the larger number.
    Rect(*body, {0, 1}, {1, 1}, {64, -bottom}, {-64, -top});
    auto* label = body->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->resizeTextForBestFit = true;
    label->resizeTextMinSize = 24;
    label->color = kBody;
    label->alignment = alignment;
    return label;
}

Platform::Button* PopUpLook::MakeButton(Node& panel, const std::string& actionName, const std::string& label,
                                        bool primary, float fromBottom, float width) {
    // Node names without the "On" of the handler: "ButtonAccept" for OnButtonAccept.
    const std::string name = actionName.starts_with("On") ? actionName.substr(2) : actionName;
    Node* node = Child(panel, name);
    // With fromBottom 110 and width 420 the button runs from -210 to 210 across and from 50 to 170
    // above the panel's bottom edge.
    const float half = width / 2, lo = fromBottom - kButtonHeight / 2;
    Rect(*node, {0.5f, 0}, {0.5f, 0}, {-half, lo}, {half, lo + kButtonHeight});
    auto* image = node->AddComponent<Image>();
    image->color = primary ? kPrimary : kSecondary;
    image->cornerRadius = kButtonHeight / 2;
    image->shadowColor = {0, 0, 0, 0.35f};
    image->shadowOffset = {0, -6};
    image->shadowSoftness = 14;
    auto* button = node->AddComponent<Platform::Button>();
    button->actionName = actionName;
    Node* text = Child(*node, "Label");
    Rect(*text, {0, 0}, {1, 1}, {24, 0}, {-24, 0});
    auto* caption = text->AddComponent<Text>();
    caption->text = label;
    caption->fontName = "Bold";
    caption->fontSize = 44;
    caption->resizeTextForBestFit = true;
    caption->resizeTextMinSize = 28;
    caption->color = Color::White();
    caption->alignment = Text::Alignment::MiddleCenter;
    return button;
}

}  // namespace Quillfen
