/*
 * Checks by table that an explicit offline setting outranks the QUILLFEN_OFFLINE environment
 * variable, which decides only while no setting is stored.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/net/NetworkReachability.h"

using namespace Quillfen::Platform;

TEST(NetworkReachabilityTest, SettingWinsOverEnvironmentBothWays) {
    struct Case {
        const char* env;  // null: unset
        std::optional<bool> offlineSetting;
        bool reachable;
    };
    // Of the values tried, only "1" means offline; "0" and "yes" leave the network reachable. The
    // pair {"1", false} is reachable because the setting wins.
    const Case cases[] = {
        {"1", std::nullopt, false}, {nullptr, std::nullopt, true},
        {"0", std::nullopt, true},  {"yes", std::nullopt, true},
        {"1", false, true},         {"1", true, false},
        {nullptr, true, false},     {nullptr, false, true},
    };
    for (const auto& c : cases) {
        if (c.env != nullptr)
            setenv("QUILLFEN_OFFLINE", c.env, 1);
        else
            unsetenv("QUILLFEN_OFFLINE");
        if (c.offlineSetting)
            NetworkReachability::SetOffline(*c.offlineSetting);
        else
            NetworkReachability::ClearSetting();
        EXPECT_EQ(NetworkReachability::IsReachable(), c.reachable)
            << "env " << (c.env ? c.env : "unset") << ", setting "
            << (c.offlineSetting ? (*c.offlineSetting ? "offline" : "online") : "none");
        // Reading the setting back must give an empty optional after ClearSetting, not false.
        EXPECT_EQ(NetworkReachability::OfflineSetting(), c.offlineSetting);
    }
}
