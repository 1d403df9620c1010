#pragma once

namespace Quillfen::Platform {
class Node;
class Scene;
}  // namespace Quillfen::Platform

namespace Quillfen {

class UIPopUp;
class UISongList;

// The song import popup (the music file's path, the difficulty, Import, the progress bar and the
// message line) and the "My songs" tab's button that opens it.
class ImportSongPopUpBuilder {
public:
    static UIPopUp* Build(Platform::Node& root);
    static void BuildHomeButton(Platform::Scene& scene, Platform::Node& canvas, UISongList& list);
};

}  // namespace Quillfen
