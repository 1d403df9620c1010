/*
 * Keeps the player's progress in one record that a visitor can walk through Fields. The scores are
 * records with a Fields listing of their own, so the visitor has to handle lists of numbers and
 * lists of records.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/SongScoreDataModel.h"

namespace Quillfen {

// The player's progress, saved in field order.
struct UserDataModel {
    std::string ID;
    std::string Name;
    std::int32_t Coin = 0;
    std::vector<std::int32_t> ListSongOwned;
    std::vector<std::int32_t> ListSongFavorited;
    bool IsRated = false;
    std::vector<SongScoreDataModel> ListHighScore;
    std::string AchievementUserValue;
    std::string AchievementPropertiesValue;
    std::int32_t KeyCollected = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        // The calls follow the member order, which is also the saved order; moving one changes the
        // layout of the save.
        v("ID", self.ID);
        v("Name", self.Name);
        v("Coin", self.Coin);
        v("ListSongOwned", self.ListSongOwned);
        v("ListSongFavorited", self.ListSongFavorited);
        v("IsRated", self.IsRated);
        v("ListHighScore", self.ListHighScore);
        v("AchievementUserValue", self.AchievementUserValue);
        v("AchievementPropertiesValue", self.AchievementPropertiesValue);
        v("KeyCollected", self.KeyCollected);
    }
};

}  // namespace Quillfen
