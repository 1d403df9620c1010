/*
 * Draws the reward pictures out of nested rounded panels. Every piece goes through Shape, which
 * makes one box with one gradient panel, and the pictures stack such boxes: a child sits on its
 * parent and a later sibling covers an earlier one, so the order of the calls is part of the
 * drawing. Positions scale with `size`, while the chests' rim heights and band widths stay fixed.
 */
#include "scenes/RewardLook.h"

#include "platform/engine/Node.h"
#include "platform/ui/Image.h"
#include "scenes/SceneStyle.h"

namespace Quillfen {

using Corvala::SceneStyle;
using Platform::Color;
using Platform::Node;
using Platform::UiFactory;
using Platform::Vector2;

namespace {

constexpr Color kWood{0.62f, 0.33f, 0.16f, 1};
constexpr Color kWoodDeep{0.38f, 0.17f, 0.08f, 1};
constexpr Color kLid{0.74f, 0.40f, 0.19f, 1};
constexpr Color kInside{0.16f, 0.06f, 0.04f, 1};
constexpr Color kKeyhole{0.08f, 0.05f, 0.16f, 1};

}  // namespace

// The parent must already belong to a scene, because its scene pointer is dereferenced to create
// the box. Returning the image lets a caller add a shadow or hang children on its node.
Platform::Image* RewardLook::Shape(Node& parent, const std::string& name, const Place& place, Color top, Color bottom,
                                   float radius) {
    Node* node = UiFactory::CreateBox(*parent.GetScene(), name, &parent, place);
    auto* image = UiFactory::AddPanel(*node, top, bottom, radius);
    image->raycastTarget = false;
    return image;
}

Node* RewardLook::Coin(Node& parent, const std::string& name, Vector2 centre, float size) {
    // A radius of half the side turns the square panel into a disc.
    Platform::Image* outer = Shape(parent, name, Place::Centre(centre, {size, size}), SceneStyle::Gold,
                                   SceneStyle::GoldDeep, size / 2);
    outer->shadowColor = {0, 0, 0, 0.35f};
    outer->shadowOffset = {0, -4};
    outer->shadowSoftness = 8;
    Node& coin = outer->GetNode();
    // The face reverses the rim's gradient, so it looks pressed in. At size 100 it is 64 across,
    // and the shine is 18 across, 16 left of and 18 above the centre.
    Shape(coin, "Face", Place::Centre({0, 0}, {size * 0.64f, size * 0.64f}), SceneStyle::GoldDeep, SceneStyle::Gold,
          size * 0.32f);
    Shape(coin, "Shine", Place::Centre({-size * 0.16f, size * 0.18f}, {size * 0.18f, size * 0.18f}),
          {1, 1, 1, 0.7f}, {1, 1, 1, 0.7f}, size * 0.09f);
    return &coin;
}

Platform::Image* RewardLook::KeySlot(Node& parent, const std::string& name, Vector2 centre, float size) {
    Platform::Image* ring = Shape(parent, name, Place::Centre(centre, {size, size}), {0.05f, 0.03f, 0.12f, 0.8f},
                                  {0.05f, 0.03f, 0.12f, 0.8f}, size / 2);
    Node& slot = ring->GetNode();
    // Taking 14 off the size leaves a dark ring 7 wide all round, so `size` has to stay above 14.
    Platform::Image* face = Shape(slot, "Face", Place::Centre({0, 0}, {size - 14, size - 14}), SceneStyle::StarOff,
                                  SceneStyle::StarOff, (size - 14) / 2);
    Node& faceNode = face->GetNode();
    // Hole and slot overlap to read as one keyhole. At size 100 the hole spans -4 to 20 and the
    // slot -23 to 3.
    Shape(faceNode, "Hole", Place::Centre({0, size * 0.08f}, {size * 0.24f, size * 0.24f}), kKeyhole, kKeyhole,
          size * 0.12f);
    Shape(faceNode, "Slot", Place::Centre({0, -size * 0.1f}, {size * 0.1f, size * 0.26f}), kKeyhole, kKeyhole,
          size * 0.04f);
    return face;
}

Node* RewardLook::ClosedChest(Node& parent, const std::string& name, float size) {
    // The box takes the parent's whole area; `size` scales just the parts, which are placed from
    // its centre.
    Node* chest = UiFactory::CreateBox(*parent.GetScene(), name, &parent, Place::Fill());
    // The glow: a soft gold halo under the chest.
    Platform::Image* glow = Shape(*chest, "Glow", Place::Centre({0, -size * 0.05f}, {size * 0.9f, size * 0.62f}),
                                  {1.0f, 0.78f, 0.30f, 0.30f}, {1.0f, 0.62f, 0.18f, 0.10f}, size * 0.3f);
    glow->shadowColor = {1.0f, 0.76f, 0.25f, 0.85f};
    // With no offset the shadow spreads evenly to all sides and serves as the halo.
    glow->shadowOffset = {0, 0};
    glow->shadowSoftness = size * 0.22f;
    // At size 300 the body is 240 by 150 and spans -111 to 39 in height.
    const float w = size * 0.8f, h = size * 0.5f;
    Platform::Image* body = Shape(*chest, "Body", Place::Centre({0, -size * 0.12f}, {w, h}), kWood, kWoodDeep, 18);
    body->shadowColor = {0, 0, 0, 0.45f};
    body->shadowOffset = {0, -8};
    body->shadowSoftness = 12;
    // Added after the body to cover its top edge: at size 300 the lid spans 15 to 87.
    Shape(*chest, "Lid", Place::Centre({0, size * 0.17f}, {w + 10, size * 0.24f}), kLid, kWood, 26);
    Shape(*chest, "LidRim", Place::Centre({0, size * 0.06f}, {w + 14, 14}), SceneStyle::Gold, SceneStyle::GoldDeep, 7);
    // The bands end level with the lid's top: -0.02 + 0.31 and 0.17 + 0.12 both give 0.29 of the
    // size.
    Shape(*chest, "BandLeft", Place::Centre({-w * 0.32f, -size * 0.02f}, {18, size * 0.62f}), SceneStyle::Gold,
          SceneStyle::GoldDeep, 6);
    Shape(*chest, "BandRight", Place::Centre({w * 0.32f, -size * 0.02f}, {18, size * 0.62f}), SceneStyle::Gold,
          SceneStyle::GoldDeep, 6);
    Platform::Image* plate = Shape(*chest, "Lock", Place::Centre({0, size * 0.03f}, {size * 0.16f, size * 0.2f}),
                                   SceneStyle::Gold, SceneStyle::GoldDeep, 10);
    Shape(plate->GetNode(), "Hole", Place::Centre({0, 0}, {size * 0.05f, size * 0.09f}), kKeyhole, kKeyhole, 4);
    return chest;
}

Node* RewardLook::OpenChest(Node& parent, const std::string& name, float size) {
    Node* chest = UiFactory::CreateBox(*parent.GetScene(), name, &parent, Place::Fill());
    // The body is lower than the closed one, but its bottom edge is also at -0.37 of the size, so
    // both chests stand on the same line.
    const float w = size * 0.8f, h = size * 0.42f;
    // The lid stands open behind the body, the inside dark, coins heaped over the rim.
    Shape(*chest, "LidOpen", Place::Centre({0, size * 0.2f}, {w - 20, size * 0.2f}), kWoodDeep, kLid, 22);
    Shape(*chest, "Inside", Place::Centre({0, size * 0.04f}, {w - 16, size * 0.14f}), kInside, kInside, 14);
    // Coins come before the body, which then hides their lower edges. At size 300 the first coin
    // starts at -9 and the body reaches up to 15.
    Coin(*chest, "Coin0", {-size * 0.16f, size * 0.07f}, size * 0.2f);
    Coin(*chest, "Coin1", {size * 0.14f, size * 0.08f}, size * 0.2f);
    Coin(*chest, "Coin2", {0, size * 0.13f}, size * 0.22f);
    Platform::Image* body = Shape(*chest, "Body", Place::Centre({0, -size * 0.16f}, {w, h}), kWood, kWoodDeep, 18);
    body->shadowColor = {0, 0, 0, 0.45f};
    body->shadowOffset = {0, -8};
    body->shadowSoftness = 12;
    // Added last, to cover the seam where the coins meet the body's top edge.
    Shape(*chest, "Rim", Place::Centre({0, size * 0.04f}, {w + 10, 14}), SceneStyle::Gold, SceneStyle::GoldDeep, 7);
    return chest;
}

}  // namespace Quillfen
