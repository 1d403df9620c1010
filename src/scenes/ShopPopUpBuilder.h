#pragma once

namespace Quillfen {

namespace Platform {
class Node;
}
class UIPopUp;

// The coin offer's nodes.
class ShopPopUpBuilder {
public:
    static UIPopUp* Build(Platform::Node& root);
};

}  // namespace Quillfen
