#pragma once

#include <optional>

namespace Quillfen::Platform {

// Whether the device may use the network. There is no probing: the device is reachable unless
// the player's setting says offline or the environment has QUILLFEN_OFFLINE=1 (every test
// process does). The setting wins over the environment in both directions, so a test that
// serves HTTP on loopback turns the network on explicitly.
class NetworkReachability {
public:
    static bool IsReachable();
    // True: offline whatever the environment says; false: online whatever it says.
    static void SetOffline(bool offline);
    // Back to the environment's answer.
    static void ClearSetting();
    static std::optional<bool> OfflineSetting();
};

}  // namespace Quillfen::Platform
