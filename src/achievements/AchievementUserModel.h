/*
 * Carries the part of an achievement that is kept in the profile, matched to its definition by ID.
 */
#pragma once

#include <string>
#include <vector>

namespace Quillfen::Achievement {

// The saved state of one achievement.
struct AchievementUserModel {
    // The manager fills this struct by position, so the order of ID, IsClaimed and IsUnlocked must
    // stay.
    std::string ID;
    bool IsClaimed = false;
    bool IsUnlocked = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("ID", self.ID);
        v("IsClaimed", self.IsClaimed);
        v("IsUnlocked", self.IsUnlocked);
    }
};

struct AchievementUserModelList {
    std::vector<AchievementUserModel> ListAchievements;

    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("ListAchievements", self.ListAchievements);
    }
};

}  // namespace Quillfen::Achievement
