#pragma once

#include <cstdint>

#include "platform/engine/Component.h"

namespace Quillfen::Platform {
class Canvas;
class RectTransform;
}  // namespace Quillfen::Platform

namespace Quillfen {

// Shrinks a board so that the banner does not cover it, and fills the banner's place with a
// filler at the top or the bottom. A screen that keeps room for the banner also shows it there,
// and hides it again when the screen goes (and while one of the screen's popups is open).
class UIBannerAutoResize : public Platform::Component {
public:
    bool m_isAutoResize = true;
    Platform::Canvas* m_mainCanvas = nullptr;
    Platform::RectTransform* m_boardResizer = nullptr;
    Platform::RectTransform* m_topAd = nullptr;
    Platform::RectTransform* m_bottomAd = nullptr;

    // 0: no banner; 2: top; anything else: bottom.
    void ResizeBoard(std::int32_t bannerPosition);
    // The banner's height in the canvas's units (pixels over the canvas's scale factor).
    static float BannerHeightInCanvas(std::int32_t bannerPixels, const Platform::Canvas* canvas);

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    bool m_showsBanner = false;
    // A popup of the screen is open: the banner steps aside so it never covers the popup.
    bool m_coveredByPopUp = false;
};

}  // namespace Quillfen
