#pragma once

namespace Quillfen::Platform {
class Scene;
}

namespace Quillfen {

class UIPopUpManager;

// A screen's popup layer: a canvas over the screen's own (sorting order kSortingOrder) that fits a
// 1080 x 1920 layout into any window, the shared black background, and the UIPopUpManager with
// the notification template. Every screen that opens popups builds one.
class PopUpLayerBuilder {
public:
    static constexpr int kSortingOrder = 100;

    static UIPopUpManager* Build(Platform::Scene& scene);
};

}  // namespace Quillfen
