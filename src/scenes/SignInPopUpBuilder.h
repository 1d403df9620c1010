#pragma once

namespace Quillfen {

namespace Platform {
class Node;
}
class UIPopUp;

// The account popup's nodes: the signed-out page (name, masked password, sign in, create
// account), the signed-in page (avatar, name, sign out), the message and the waiting bar.
class SignInPopUpBuilder {
public:
    static UIPopUp* Build(Platform::Node& root);
};

}  // namespace Quillfen
