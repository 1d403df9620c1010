#pragma once

namespace Quillfen {

namespace Platform {
class Node;
}
class UIPopUp;

// The settings popup's nodes: the switches, the language page, the links and, in debug mode,
// the GM tool's button.
class SettingPopUpBuilder {
public:
    static UIPopUp* Build(Platform::Node& root);
};

}  // namespace Quillfen
