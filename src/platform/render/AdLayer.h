#pragma once

#include "platform/render/PointerEvent.h"
#include "platform/render/Renderer.h"
#include "platform/services/AdTypes.h"

namespace Quillfen::Platform {

class TextureCache;

// The ad service's ads in the window: a full-screen house ad as a modal layer over the game
// (the song's picture, name and a play button; an interstitial counts down to its close button,
// a rewarded ad shows the time left to its reward), and the banners at the top or the bottom.
// Drawn after everything else; it takes the pointer first, so nothing under an ad is touched.
class AdLayer {
public:
    explicit AdLayer(TextureCache& textures) : m_textures(textures) {}

    void Draw(Renderer& renderer);
    // True when the event is the ad layer's (any event while a full-screen ad shows, a press on a
    // banner); the game must not see it then.
    bool HandlePointer(const PointerEvent& event, Vector2 outputSize);

    // Where things are on an output of this size (window pixels, top-left origin).
    struct Layout {
        PixelRect card, picture, title, subtitle, play, close, status, badge;
    };
    static Layout FullScreenLayout(Vector2 output);
    static PixelRect BannerRect(const BannerPresentation& banner, Vector2 output);

private:
    void DrawFullScreen(Renderer& renderer, const AdPresentation& ad, Vector2 output);
    void DrawBanner(Renderer& renderer, const BannerPresentation& banner, Vector2 output);
    // The song's picture, or a tile drawn from its accent and initials when it has none.
    void DrawPicture(Renderer& renderer, const HouseAdCreative& creative, const PixelRect& box);

    TextureCache& m_textures;
    bool m_pressOnAd = false;  // a press began on the full-screen ad
};

}  // namespace Quillfen::Platform
