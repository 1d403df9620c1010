#pragma once

namespace Quillfen {

namespace Platform {
class Node;
}
class UIPopUp;

// The GM tool's nodes: a scrolling list and the templates of its heading, input and switch rows.
class GMToolPopUpBuilder {
public:
    static UIPopUp* Build(Platform::Node& root);
};

}  // namespace Quillfen
