#pragma once

namespace Quillfen::Platform {
class Node;
}

namespace Quillfen {

class UIPopUp;

// The daily reward popup: seven day tiles (the seventh wide), today's lit, and the two takes.
class DailyRewardPopUpBuilder {
public:
    static UIPopUp* Build(Platform::Node& root);
};

}  // namespace Quillfen
