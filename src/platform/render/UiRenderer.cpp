/*
 * Draws the active canvases by walking their node trees and sending images, shadows and texts to
 * the Renderer. Canvases are gathered from the scene and the persistent root, sorted, and split
 * into two passes by whether they have a world camera. Within a canvas a node is drawn before its
 * children, so children land on top. Textures come from the texture cache, and best-fit font sizes
 * are remembered between frames because finding them means breaking the text repeatedly. Both
 * passes reset and share one drawn counter, so it describes the latest pass only.
 */
#include "platform/render/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/render/TextCache.h"
#include "platform/render/TextureCache.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Quillfen::Platform {
namespace {

// An inactive or destroyed node cuts off its whole subtree, whereas a disabled canvas does not
// stop the search: canvases below it are still collected.
void CollectCanvases(const Node& node, std::vector<const Canvas*>& out) {
    if (!node.ActiveInHierarchy() || node.IsDestroyed()) return;
    if (const auto* canvas = node.GetComponent<Canvas>(); canvas != nullptr && canvas->IsEnabled()) {
        out.push_back(canvas);
        return;  // a canvas inside a canvas is drawn as part of it
    }
    for (const Node* child : node.GetChildren()) CollectCanvases(*child, out);
}

// An image that is not of the filled type gets the default fill, whatever its fill settings say.
ImageFill FillOf(const Image& image) {
    ImageFill fill;
    if (image.type != Image::Type::Filled) return fill;
    fill.amount = image.GetFillAmount();
    fill.reverse = image.fillOrigin == 1;
    fill.method = image.fillMethod == Image::FillMethod::Vertical    ? ImageFill::Method::Vertical
                  : image.fillMethod == Image::FillMethod::Radial360 ? ImageFill::Method::Radial360
                                                                     : ImageFill::Method::Horizontal;
    fill.clockwise = image.fillClockwise;
    return fill;
}

// Scales only the alpha: 0.8 under a group alpha of 0.5 becomes 0.4.
Color Faded(Color c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

// Grows on all four sides, so the size gains twice the amount: x 10 and width 20 grown by 3 become
// x 7 and width 26.
PixelRect Grown(const PixelRect& r, float by) {
    return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

// Whether anything drawn inside `r` (plus a pixel for rounding) can land in `visible`.
bool Overlaps(const PixelRect& r, const PixelRect& visible) {
    return r.x - 1 < visible.x + visible.w && r.x + r.w + 1 > visible.x && r.y - 1 < visible.y + visible.h &&
           r.y + r.h + 1 > visible.y;
}

}  // namespace

std::vector<const Canvas*> UiRenderer::CanvasesInOrder() {
    std::vector<const Canvas*> canvases;
    for (const Node* root : SceneLoader::ActiveScene()->RootNodes()) CollectCanvases(*root, canvases);
    if (const Node* persistent = SceneLoader::PersistentRoot()) CollectCanvases(*persistent, canvases);
    // The sort must be stable: canvases with equal sortingOrder keep the order they were collected
    // in, which draws the persistent ones after the scene's.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

TextStyle UiRenderer::StyleOf(const Text& text, float scale) {
    using A = Text::Alignment;
    TextStyle style;
    style.pixelSize = static_cast<float>(text.fontSize) * scale;
    style.bold = text.fontName.find("Bold") != std::string::npos;
    style.wrap = true;
    // Column and row are read from the enum's number: 5 gives 5 % 3 = 2 for right and 5 / 3 = 1
    // for middle. The assert below guards the last value, so reordering the enum means revisiting
    // this.
    const int a = static_cast<int>(text.alignment);
    style.horizontal = a % 3 == 0   ? TextStyle::Horizontal::Left
                       : a % 3 == 1 ? TextStyle::Horizontal::Center
                                    : TextStyle::Horizontal::Right;
    style.vertical = a / 3 == 0   ? TextStyle::Vertical::Top
                     : a / 3 == 1 ? TextStyle::Vertical::Middle
                                  : TextStyle::Vertical::Bottom;
    static_assert(static_cast<int>(A::LowerRight) == 8, "alignments run row by row, top to bottom");
    return style;
}

// Tries sizes from the text's own downwards and takes the first whose lines fit both height and
// width. The width needs its own check because wrapping leaves a single overlong word on its line.
TextStyle UiRenderer::FittedStyle(Renderer& renderer, const Text& text, float scale, float width, float height) {
    TextStyle style = StyleOf(text, scale);
    if (!text.resizeTextForBestFit || !renderer.Text().Ready()) return style;
    // Keeps the lower limit at 1 or more and no higher than the font size itself.
    const int smallest = std::max(1, std::min(text.resizeTextMinSize, text.fontSize));
    // With a size of 20 and a minimum of 13, this tries 20, 18, 16 and 14; the fallback after the
    // loop then gives 13 without testing it.
    for (int size = text.fontSize; size >= smallest; size -= 2) {
        style.pixelSize = static_cast<float>(size) * scale;
        const auto lines = renderer.Text().BreakLines(text.text, style, width);
        bool fits = static_cast<float>(lines.size()) * renderer.Text().LineHeight(style) <= height;
        for (const auto& line : lines) fits = fits && line.width <= width;
        if (fits) return style;
    }
    style.pixelSize = static_cast<float>(smallest) * scale;
    return style;
}

TextStyle UiRenderer::CachedFit(Renderer& renderer, const Text& text, float scale, float width, float height) {
    TextStyle style = StyleOf(text, scale);
    if (!text.resizeTextForBestFit) return style;
    // Entries are found by the text's address and checked against the inputs that affect the fit.
    // Alignment and colour are left out, as they do not change the size.
    Fit& fit = m_fits[&text];
    if (fit.text != text.text || fit.scale != scale || fit.width != width || fit.height != height ||
        fit.fontSize != text.fontSize || fit.minSize != text.resizeTextMinSize || fit.bold != style.bold) {
        // A place may be reused by another text; the entry is keyed by everything the fit depends on.
        if (m_fits.size() > 1024) {
            // Clearing also destroys the entry that fit refers to, so the call starts over rather
            // than writing to it. The second pass finds a map of one entry and cannot come back
            // here.
            m_fits.clear();
            return CachedFit(renderer, text, scale, width, height);
        }
        fit = {text.text, scale, width, height, text.fontSize, text.resizeTextMinSize, style.bold,
               FittedStyle(renderer, text, scale, width, height).pixelSize};
    }
    style.pixelSize = fit.pixelSize;
    return style;
}

SDL_Texture* UiRenderer::TextureOf(const Image& image) {
    // A texture made at run time wins over the sprite name.
    if (image.texture) return m_textures.Get(image.texture);
    return image.spriteName.empty() ? nullptr : m_textures.Get(image.spriteName);
}

// Draws a node and then its children; an inactive or destroyed node hides everything below it. A
// node without a RectTransform draws nothing itself, but its children are still visited.
void UiRenderer::DrawNode(Renderer& renderer, const Node& node, float screenHeight) {
    if (!node.ActiveInHierarchy() || node.IsDestroyed()) return;
    if (const auto* rect = node.GetComponent<RectTransform>()) {
        const Vector2 lo = rect->GetWorldMin(), hi = rect->GetWorldMax();
        // Screen pixels have y up; the window's have it down.
        const PixelRect box{lo.x, screenHeight - hi.y, hi.x - lo.x, hi.y - lo.y};
        const auto* image = node.GetComponent<Image>();
        const auto* text = node.GetComponent<Text>();
        const float alpha = (image != nullptr || text != nullptr) ? CanvasGroup::EffectiveAlpha(node) : 1.0f;
        const float scale = node.GetLossyScale().y;
        const PixelRect visible = renderer.VisibleArea();
        if (image != nullptr && image->IsShown() && alpha > 0) {
            const bool shadowed = image->shadowColor.a > 0;
            // The vertical offset is subtracted because offsets have y up while the box is already
            // in window coordinates.
            PixelRect shadow{box.x + image->shadowOffset.x * scale, box.y - image->shadowOffset.y * scale, box.w, box.h};
            const float soft = std::max(0.0f, image->shadowSoftness * scale);
            // The shadow counts towards visibility, so an image just outside the view still throws
            // its shadow into it.
            const PixelRect reach = shadowed ? Union(box, Grown(shadow, soft)) : box;
            if (Overlaps(reach, visible)) {
                renderer.BeginGroup();
                if (shadowed) {
                    renderer.DrawShadow(shadow, image->cornerRadius * scale, Faded(image->shadowColor, alpha),
                                        image->shadowSoftness * scale);
                }
                SDL_Texture* texture = TextureOf(*image);
                const bool panel = texture == nullptr && (image->cornerRadius > 0 || image->useGradient);
                const ImageFill fill = FillOf(*image);
                if (panel &&
                    (fill.method == ImageFill::Method::None || fill.method == ImageFill::Method::Horizontal)) {
                    const float amount = fill.method == ImageFill::Method::None ? 1.0f
                                         : fill.reverse                         ? 1.0f
                                                                                : fill.amount;
                    const Color top = Faded(image->color, alpha);
                    // Without a gradient both ends get the same colour, which makes the panel
                    // plain.
                    const Color bottom = image->useGradient ? Faded(image->gradientBottom, alpha) : top;
                    renderer.DrawRoundedRect(box, image->cornerRadius * scale, top, bottom, amount);
                } else {
                    const PixelRect place = image->preserveAspect ? Renderer::FitAspect(texture, box) : box;
                    renderer.DrawImage(texture, place, Faded(image->color, alpha), fill);
                }
                renderer.EndGroup();
            }
            // Counted even when the visibility test skipped the drawing.
            ++m_drawn;
        }
        if (text != nullptr && text->IsShown() && alpha > 0 && !text->text.empty()) {
            // Lines may run past their box (a word wider than it, more lines than fit): a text is
            // left out only when it is well away from what can be seen.
            const PixelRect shadow{box.x + text->shadowOffset.x * scale, box.y - text->shadowOffset.y * scale,
                                   box.w, box.h};
            // Reaches one box width to each side and two heights above and below, widened by the
            // shadow's shift. Without a shift, a box at 200, 300 of 100 by 20 reaches from 100 to
            // 400 across and from 260 to 360 down.
            const PixelRect reach{box.x - box.w - std::fabs(shadow.x - box.x), box.y - 2 * box.h - std::fabs(shadow.y - box.y),
                                  3 * box.w + 2 * std::fabs(shadow.x - box.x), 5 * box.h + 2 * std::fabs(shadow.y - box.y)};
            if (Overlaps(reach, visible)) {
                const TextStyle style = CachedFit(renderer, *text, scale, box.w, box.h);
                renderer.BeginGroup();
                // The shadow goes first so the text covers it, and both use the same fitted style
                // so their lines break alike.
                if (text->shadowColor.a > 0) renderer.DrawText(text->text, style, shadow, Faded(text->shadowColor, alpha));
                renderer.DrawText(text->text, style, box, Faded(text->color, alpha));
                renderer.EndGroup();
            }
            ++m_drawn;
        }
        // The clip is pushed after the node's own image and text, so it limits only the children;
        // the return keeps them from being drawn a second time below.
        if (node.GetComponent<RectMask>() != nullptr) {
            renderer.PushClip(box);
            for (const Node* child : node.GetChildren()) DrawNode(renderer, *child, screenHeight);
            renderer.PopClip();
            return;
        }
    }
    for (const Node* child : node.GetChildren()) DrawNode(renderer, *child, screenHeight);
}

// A canvas with a world camera belongs to the backdrop pass; the two passes use this same test, so
// a canvas is drawn by exactly one of them.
bool UiRenderer::IsBackdrop(const Canvas& canvas) {
    return canvas.worldCamera != nullptr;
}

void UiRenderer::Draw(Renderer& renderer) {
    m_drawn = 0;
    const float screenHeight = renderer.OutputSize().y;
    for (const Canvas* canvas : CanvasesInOrder())
        if (!IsBackdrop(*canvas)) DrawNode(renderer, canvas->GetNode(), screenHeight);
}

void UiRenderer::DrawBackdrops(Renderer& renderer) {
    m_drawn = 0;
    const float screenHeight = renderer.OutputSize().y;
    for (const Canvas* canvas : CanvasesInOrder())
        if (IsBackdrop(*canvas)) DrawNode(renderer, canvas->GetNode(), screenHeight);
}

}  // namespace Quillfen::Platform
