#pragma once

namespace Quillfen {

// Connects the ads policy to the screens it opens: the loading overlay while a rewarded ad is
// awaited, the no-ad notice through the current screen's popup layer, and the remote record
// through the game manager. Harmless to call again.
class AdsScreens {
public:
    static void Wire();
};

}  // namespace Quillfen
