/*
 * Keeps one atomic override for the whole process and falls back to the environment, read afresh
 * at each query, while no override is set.
 */
#include "platform/net/NetworkReachability.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace Quillfen::Platform {
namespace {

// -1: no setting, 0: online, 1: offline. Read from any thread.
std::atomic<int> g_setting{-1};

bool EnvironmentSaysOffline() {
    const char* env = std::getenv("QUILLFEN_OFFLINE");
    return env != nullptr && std::strcmp(env, "1") == 0;
}

}  // namespace

bool NetworkReachability::IsReachable() {
    // Loaded once, so a concurrent SetOffline cannot change the value between the test and the
    // answer.
    int setting = g_setting.load();
    if (setting >= 0) return setting == 0;
    return !EnvironmentSaysOffline();
}

void NetworkReachability::SetOffline(bool offline) {
    g_setting.store(offline ? 1 : 0);
}

void NetworkReachability::ClearSetting() {
    g_setting.store(-1);
}

std::optional<bool> NetworkReachability::OfflineSetting() {
    int setting = g_setting.load();
    if (setting < 0) return std::nullopt;
    return setting == 1;
}

}  // namespace Quillfen::Platform
