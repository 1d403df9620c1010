/*
 * Plain record of debug switches. Fields hands each name and member to a visitor, so a single
 * listing serves const records being read and mutable ones being filled.
 */
#pragma once

#include <string>

namespace Quillfen {

// The tester's debug record ("debug_data").
struct QFDebugDataModel {
    bool IsSkipAds = false;
    bool IsAutoPlay = false;
    std::string CurrentCountry;
    bool IsUserDebugSong = false;
    bool IsHideBox = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("IsSkipAds", self.IsSkipAds);
        v("IsAutoPlay", self.IsAutoPlay);
        v("CurrentCountry", self.CurrentCountry);
        v("IsUserDebugSong", self.IsUserDebugSong);
        v("IsHideBox", self.IsHideBox);
    }
};

}  // namespace Quillfen
