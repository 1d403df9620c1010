#include "platform/render/UiRenderer.h"

#include <algorithm>

#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"
#include "platform/render/TextureCache.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Quillfen::Platform {
namespace {

void CollectCanvases(const Node& node, std::vector<const Canvas*>& out) {
    if (!node.ActiveInHierarchy() || node.IsDestroyed()) return;
    if (const auto* canvas = node.GetComponent<Canvas>(); canvas != nullptr && canvas->IsEnabled()) {
        out.push_back(canvas);
        return;  // a canvas inside a canvas is drawn as part of it
    }
    for (const Node* child : node.GetChildren()) CollectCanvases(*child, out);
}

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

Color Faded(Color c, float alpha) {
    return {c.r, c.g, c.b, c.a * alpha};
}

}  // namespace

std::vector<const Canvas*> UiRenderer::CanvasesInOrder() {
    std::vector<const Canvas*> canvases;
    for (const Node* root : SceneLoader::ActiveScene()->RootNodes()) CollectCanvases(*root, canvases);
    if (const Node* persistent = SceneLoader::PersistentRoot()) CollectCanvases(*persistent, canvases);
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

void UiRenderer::DrawNode(Renderer& renderer, const Node& node, float screenHeight) {
    if (!node.ActiveInHierarchy() || node.IsDestroyed()) return;
    if (const auto* rect = node.GetComponent<RectTransform>()) {
        const Vector2 lo = rect->GetWorldMin(), hi = rect->GetWorldMax();
        // Screen pixels have y up; the window's have it down.
        const PixelRect box{lo.x, screenHeight - hi.y, hi.x - lo.x, hi.y - lo.y};
        const auto* image = node.GetComponent<Image>();
        const auto* text = node.GetComponent<Text>();
        const float alpha = (image != nullptr || text != nullptr) ? CanvasGroup::EffectiveAlpha(node) : 1.0f;
        if (image != nullptr && image->IsShown() && alpha > 0) {
            SDL_Texture* texture = m_textures.Get(image->spriteName);
            const PixelRect place = image->preserveAspect ? Renderer::FitAspect(texture, box) : box;
            renderer.DrawImage(texture, place, Faded(image->color, alpha), FillOf(*image));
            ++m_drawn;
        }
        if (text != nullptr && text->IsShown() && alpha > 0 && !text->text.empty()) {
            renderer.DrawText(text->text, StyleOf(*text, node.GetLossyScale().y), box,
                              Faded(text->color, alpha));
            ++m_drawn;
        }
    }
    for (const Node* child : node.GetChildren()) DrawNode(renderer, *child, screenHeight);
}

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
