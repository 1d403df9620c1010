#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextStyle.h"

namespace Quillfen::Platform {

class Canvas;
class Image;
class Node;
class TextureCache;
class Text;

// Draws the display toolkit over the scene: every active canvas (lower sorting order first, then
// in creation order), each node below it before its children, siblings in order. Images and texts
// are placed by their rectangles, whose world corners are screen pixels; canvas groups fade them.
class UiRenderer {
public:
    explicit UiRenderer(TextureCache& textures) : m_textures(textures) {}

    // The canvases drawn over the scene.
    void Draw(Renderer& renderer);
    // The canvases a camera draws behind the scene.
    void DrawBackdrops(Renderer& renderer);
    // Images and texts drawn by the last Draw.
    int DrawnLastFrame() const { return m_drawn; }

    // A text's alignment as a style at the canvas's scale.
    static TextStyle StyleOf(const Text& text, float scale);
    // The style a best-fit text is drawn with in a box of that size (pixels): the largest font
    // size, from the text's own down to its minimum, whose wrapped lines fit the box.
    static TextStyle FittedStyle(Renderer& renderer, const Text& text, float scale, float width, float height);
    // The active canvases in drawing order.
    static std::vector<const Canvas*> CanvasesInOrder();
    static bool IsBackdrop(const Canvas& canvas);

private:
    void DrawNode(Renderer& renderer, const Node& node, float screenHeight);
    // FittedStyle, worked out again only when the text, its box or its sizes change.
    TextStyle CachedFit(Renderer& renderer, const Text& text, float scale, float width, float height);
    // The image's run-time picture, else its packaged sprite, else none.
    SDL_Texture* TextureOf(const Image& image);

    struct Fit {
        std::string text;
        float scale = 0, width = 0, height = 0;
        int fontSize = 0, minSize = 0;
        bool bold = false;
        float pixelSize = 0;
    };
    std::unordered_map<const Text*, Fit> m_fits;

    TextureCache& m_textures;
    int m_drawn = 0;
};

}  // namespace Quillfen::Platform
