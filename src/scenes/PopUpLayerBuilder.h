#pragma once

namespace Quillfen::Platform {
class Scene;
}

namespace Quillfen {

class UIPopUpManager;

// A screen's popup layer: a canvas over the screen's own (sorting order kSortingOrder) that fits a
// 1080 x 1920 layout into any window, the shared black background, and the UIPopUpManager with
// the notification template.
class PopUpLayerBuilder {
public:
    static constexpr int kSortingOrder = 100;

    static UIPopUpManager* Build(Platform::Scene& scene);
    // Every scene the game loads gets its popup layer (unless its builder made one) and the
    // templates are registered. Once per process; calling it again changes nothing.
    static void InstallForEveryScene();
};

}  // namespace Quillfen
