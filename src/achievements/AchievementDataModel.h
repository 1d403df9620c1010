/*
 * Holds achievement definitions together with their progress flags, in a form that a JSON visitor
 * can walk field by field.
 */
#pragma once

#include <string>
#include <vector>

#include "achievements/OperatorModel.h"
#include "achievements/RewardDataModel.h"
#include "core/Enums.h"

namespace Quillfen::Achievement {

// An achievement's record: what it asks for, what it pays, and whether it is unlocked and claimed.
struct AchievementDataModel {
    std::string ID;
    std::string AchievementListID;
    std::string Title;
    std::string Description;
    std::string Icon;
    std::vector<OperatorModel> ListConditions;
    std::vector<RewardDataModel> ListReward;
    bool IsClaimed = false;
    bool IsUnlocked = false;
    AchievementTag Tag = AchievementTag::Daily;

    // Self is deduced, so one list serves const and mutable records. The quoted names are the keys
    // in the JSON text; changing one cuts off data stored under the old name.
    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("ID", self.ID);
        v("AchievementListID", self.AchievementListID);
        v("Title", self.Title);
        v("Description", self.Description);
        v("Icon", self.Icon);
        v("ListConditions", self.ListConditions);
        v("ListReward", self.ListReward);
        v("IsClaimed", self.IsClaimed);
        v("IsUnlocked", self.IsUnlocked);
        v("Tag", self.Tag);
    }
};

struct AchievementModelList {
    // Achievement objects keep pointers to these elements, so the list must not grow or be
    // reordered once they are built.
    std::vector<AchievementDataModel> ListAchievements;

    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("ListAchievements", self.ListAchievements);
    }
};

}  // namespace Quillfen::Achievement
