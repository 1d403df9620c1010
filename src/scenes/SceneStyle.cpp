/*
 * Builds the shared pieces of the screens from boxes, gradient panels and text. Label is the base
 * for the text here: TermLabel, PillButton, CoinBadge and Star go through it and so get the same
 * shadow. The builders keep no state of their own; TermLabel writes to a list that the caller
 * owns. Decorative panels laid over or inside a control give up their raycast target, so taps
 * reach what lies beneath.
 */
#include "scenes/SceneStyle.h"

#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/ScriptLocalization.h"

namespace Quillfen::Corvala {

using Platform::Node;
using Platform::UiFactory;

std::string SceneStyle::Term(const std::string& term) {
    return ScriptLocalization::Get(term);
}

Node* SceneStyle::ScreenCanvas(Platform::Scene& scene, const std::string& name, int sortingOrder) {
    Node* canvas = UiFactory::CreateCanvas(scene, name, sortingOrder);
    // The sky is created first so that it stays behind the glows and whatever the caller adds to
    // the canvas.
    Node* sky = UiFactory::CreateBox(scene, "Background", canvas, Place::Fill());
    UiFactory::AddPanel(*sky, SkyTop, SkyBottom, 0);
    // Soft glows: big, faint rounded discs that give the sky some depth.
    Node* glowA = UiFactory::CreateBox(scene, "Glow", canvas, {{1, 1}, {1, 1}, {0.5f, 0.5f}, {-140, -260}, {900, 900}});
    // A radius of 450 on a 900 box gives a disc. It is centred near the top right corner and
    // partly off screen, and fades out downwards; the second glow, at the bottom left, fades out
    // upwards.
    auto* a = UiFactory::AddPanel(*glowA, {0.90f, 0.30f, 0.80f, 0.10f}, {0.90f, 0.30f, 0.80f, 0.0f}, 450);
    a->raycastTarget = false;
    Node* glowB = UiFactory::CreateBox(scene, "Glow", canvas, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {120, 420}, {1000, 1000}});
    auto* b = UiFactory::AddPanel(*glowB, {0.20f, 0.60f, 1.0f, 0.0f}, {0.20f, 0.60f, 1.0f, 0.10f}, 500);
    b->raycastTarget = false;
    return canvas;
}

Node* SceneStyle::Card(Platform::Scene& scene, Node* parent, const std::string& name, const Place& place,
                       float radius) {
    Node* card = UiFactory::CreateBox(scene, name, parent, place);
    auto* image = UiFactory::AddPanel(*card, CardTop, CardBottom, radius, Shadow);
    image->shadowOffset = {0, -10};
    image->shadowSoftness = 26;
    return card;
}

Platform::Text* SceneStyle::Label(Platform::Scene& scene, Node* parent, const std::string& name, const Place& place,
                                  const std::string& text, int size, Color color,
                                  Platform::Text::Alignment alignment, bool bold) {
    Node* node = UiFactory::CreateBox(scene, name, parent, place);
    auto* label = UiFactory::AddText(*node, text, size, color, alignment, bold);
    label->shadowColor = TextShadow;
    // The shadow drops by a sixteenth of the font size, 3 units at size 48. The cast comes before
    // the division to keep the fraction: 40 gives 2.5, not 2.
    label->shadowOffset = {0, -static_cast<float>(size) / 16};
    return label;
}

Platform::Text* SceneStyle::TermLabel(std::vector<std::pair<Platform::Text*, std::string>>& terms, Node& parent,
                                      const std::string& name, const Place& place, const std::string& term, int size,
                                      Color color, Platform::Text::Alignment alignment, bool bold) {
    Platform::Text* text = Label(*parent.GetScene(), &parent, name, place, Term(term), size, color, alignment, bold);
    // The list holds the untranslated term with a plain pointer to the label, so the label has to
    // live as long as its entry is used.
    terms.emplace_back(text, term);
    return text;
}

Platform::Button* SceneStyle::PillButton(Platform::Scene& scene, Node* parent, const std::string& name,
                                         const Place& place, const std::string& label, const std::string& actionName,
                                         std::function<void()> onClick, Color top, Color bottom, int fontSize) {
    Node* node = UiFactory::CreateBox(scene, name, parent, place);
    // Half the height as radius makes the ends round, so `place.size.y` must be the real height
    // and not an offset from a stretched parent.
    auto* body = UiFactory::AddPanel(*node, top, bottom, place.size.y / 2, Shadow);
    body->shadowOffset = {0, -8};
    body->shadowSoftness = 16;
    // The gloss on the upper half.
    Node* gloss = UiFactory::CreateBox(scene, "Gloss", node,
                                       {{0, 0.5f}, {1, 1}, {0.5f, 1}, {0, -6}, {-24, -10}});
    // The gloss is inset by 12 at each side and starts 6 below the top. On a button 106 high it is
    // 43 tall.
    auto* shine = UiFactory::AddPanel(*gloss, {1, 1, 1, 0.30f}, {1, 1, 1, 0.04f}, place.size.y / 2 - 8);
    shine->raycastTarget = false;
    // Added after the gloss so the text stays on top. It is the one text under the button, which
    // lets callers find it through GetComponentInChildren.
    Label(scene, node, "Label", Place::Fill(), label, fontSize, Text, Platform::Text::Alignment::MiddleCenter, true);
    return UiFactory::AddButton(*node, actionName, std::move(onClick));
}

Platform::Text* SceneStyle::CoinBadge(Platform::Scene& scene, Node* parent, const Place& place, int fontSize) {
    Node* badge = UiFactory::CreateBox(scene, "CoinBadge", parent, place);
    auto* pill = UiFactory::AddPanel(*badge, {0.05f, 0.02f, 0.12f, 0.55f}, {0.05f, 0.02f, 0.12f, 0.55f}, place.size.y / 2);
    pill->raycastTarget = false;
    // The coin keeps 8 units free above, below and to its left: a badge 100 high gets a coin of
    // 84.
    const float d = place.size.y - 16;
    Node* coin = UiFactory::CreateBox(scene, "Coin", badge, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {8, 0}, {d, d}});
    auto* outer = UiFactory::AddPanel(*coin, Gold, GoldDeep, d / 2);
    outer->raycastTarget = false;
    Node* inner = UiFactory::CreateBox(scene, "Face", coin, Place::Centre({0, 0}, {d * 0.62f, d * 0.62f}));
    auto* face = UiFactory::AddPanel(*inner, GoldDeep, Gold, d * 0.31f);
    face->raycastTarget = false;
    // The text area starts 20 past the coin and ends 12 before the right edge. With a coin of 84
    // it begins at 112. It shows 0 until the caller writes an amount.
    return Label(scene, badge, "Amount", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {d / 2 + 8, 0}, {-d - 40, 0}}, "0", fontSize,
                 Gold, Platform::Text::Alignment::MiddleCenter, true);
}

Platform::Text* SceneStyle::Star(Platform::Scene& scene, Node* parent, const std::string& name, const Place& place,
                                 int size, bool lit) {
    // `lit` picks just the colour, so a star can change state later by recolouring the returned
    // text.
    return Label(scene, parent, name, place, "\u2605", size, lit ? Gold : StarOff,
                 Platform::Text::Alignment::MiddleCenter, true);
}

}  // namespace Quillfen::Corvala
