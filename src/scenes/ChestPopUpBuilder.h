#pragma once

namespace Quillfen::Platform {
class Node;
}

namespace Quillfen {

class UIPopUp;

// The chest popup: the key slots, three glowing chests, the hint, the no-key warning, the
// keys-by-ad button and the close button (hidden until the keys are spent).
class ChestPopUpBuilder {
public:
    static UIPopUp* Build(Platform::Node& root);
};

}  // namespace Quillfen
