#pragma once

#include <functional>
#include <string>

namespace Quillfen::Platform {
class Node;
}

namespace Quillfen {

class UIPopUp;

// What a popup is made from: its name, which is the identity of its instance on a screen, and the
// builder that makes its nodes below a given root and returns the popup component it added. A
// template without a builder is empty.
struct UIPopUpTemplate {
    using Builder = std::function<UIPopUp*(Platform::Node& root)>;

    std::string name;
    Builder build;

    bool IsEmpty() const { return name.empty() || !build; }
};

}  // namespace Quillfen
