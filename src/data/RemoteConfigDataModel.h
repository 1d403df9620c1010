/*
 * Holds the game's tuning values as one flat record and lists them a second time in Fields, which
 * hands each name and member to a visitor. RemoteValueSource::OverwriteRecord passes a visitor
 * that replaces, in place, the fields whose keys the service holds, so the present values stand
 * for the rest. The member names double as the remote keys. Nothing ties the member list to the
 * Fields list at compile time, so a new value has to be added to both, at the same place in the
 * order.
 */
#pragma once

#include <cstdint>
#include <string>

namespace Quillfen {

// Every tuning value of the game, with its built-in default. Field order is the order of the
// remote keys and of the packaged text; the record is held by the game manager.
struct RemoteConfigDataModel {
    // Text fields have no built-in value: they are empty until a source fills them, so readers
    // have to cope with empty text.
    std::string ABSegment;
    std::string URLGame;
    std::string URLMoreGame;
    std::string URLPolicy;
    std::string URLTermOfService;
    std::string URLStorages;
    std::string LocalizeSupport;
    // The remote overwrite accepts bool, int32, float and string fields. A field of another type,
    // such as double, stops the build at its static_assert.
    bool IsFirstUserShowInterstitial = true;
    float InterstitialFirstTimeShow = 30.0f;
    // Whole numbers come from the service as 64-bit values and keep their low 32 bits, so
    // 4294967299 would arrive here as 3.
    std::int32_t InterstitialMaxTimePlay = 3;
    float InterstitialTimeShow = 30.0f;
    float RewardedTimeShow = 15.0f;
    bool IsWaitAdsLoaded = true;
    float RewardedAdsTimeWaitLoad = 5.0f;
    std::int32_t BannerPosition = 0;
    std::int32_t BannerType = 1;
    bool BannerEnableGame = false;
    bool RewardedContinueForceShow = true;
    float ContinueTimeClose = 5.0f;
    bool IsAutoClosePopupContinue = true;
    float ContinueTimeShowButtonClose = 0.0f;
    std::int32_t SongIndex = 0;
    bool SongUseRegion = true;
    bool SongUseCountry = true;
    std::int32_t PopupMenuHomeCountToShow = 0;
    bool PopupDailyReward = true;
    // Zero is a real setting, not a mark for an absent one. HasValue alone decides whether a
    // remote value counts, so a remote 0 also replaces a nonzero default.
    float MusicTimeLatency = 0.0f;
    std::int32_t CustomDuration = 30;
    std::int32_t CustomAmplitude = 60;
    std::int32_t GameResultSongDisplay = 10;
    std::int32_t FirstTimeCoin = 100;
    float TimeSongDisplayImpression = 3.0f;
    std::string MenuHomeListSongTag;
    std::int32_t MenuHomeThemeIndex = 0;
    std::int32_t CoinToUnlockSong = 200;
    // Remote floats are read as doubles and then narrowed; a remote 4.1 becomes the same float as
    // this default.
    float PlayerSpeed = 4.1f;
    bool UseAcceleration = true;
    float PlayerSpeedMax = 6.0f;
    float AcceleratonStep = 0.5f;
    std::int32_t ThemeCountChangeColor = 5;
    std::int32_t MaingameStarDisableTutorial = 1;
    float FerverTimeDuration = 10.0f;
    std::int32_t FerverPerfectPoint = 5;
    std::int32_t FerverCoolPoint = 2;
    std::int32_t FerverTotalPoint = 350;
    std::int32_t PerfectPoint = 10;
    std::int32_t CoolPoint = 8;
    float MusicStepSpeed = 0.1f;
    float LimitGameSpeed = 1.4f;
    bool IsCameraFolow = false;
    float RatioCameraPosition = 0.85f;
    float CameraMoveSpeed = 1.0f;
    float CameraVelocity = 1.8f;
    float CameraMinVelocity = 0.0f;
    float RangeAddToPlayerPos = 0.8f;
    // Kept as raw text: the record neither parses nor checks it.
    std::string MG_LimitDistance;
    std::int32_t CoinSortType = 3;
    std::string DailyRewardCoin;
    std::int32_t CoinRewardedAds = 100;
    std::int32_t MaxNoteToDropKey = 100;
    // The two chest values are separate keys. If the service holds only ChestMinCoin, say 50, the
    // pair becomes 50 and 100.
    std::int32_t ChestMinCoin = 30;
    std::int32_t ChestMaxCoin = 100;
    std::int32_t CoinDropEndgame = 20;
    std::int32_t ScoreToCoinRate = 60;
    float CoinCollectedRate = 1.5f;

    // Self is deduced as const or non-const, so the same listing gives a visitor read-only or
    // writable members. The visitor is taken by reference and can carry state from call to call. A
    // member left out here would keep its default whatever the service holds.
    template <class Self, class V>
    static void Fields(Self& self, V& v) {
        v("ABSegment", self.ABSegment);
        v("URLGame", self.URLGame);
        v("URLMoreGame", self.URLMoreGame);
        v("URLPolicy", self.URLPolicy);
        v("URLTermOfService", self.URLTermOfService);
        v("URLStorages", self.URLStorages);
        v("LocalizeSupport", self.LocalizeSupport);
        // The member's type, not its key, picks the getter in the overwrite: this one is read with
        // BooleanValue, the next with DoubleValue.
        v("IsFirstUserShowInterstitial", self.IsFirstUserShowInterstitial);
        v("InterstitialFirstTimeShow", self.InterstitialFirstTimeShow);
        v("InterstitialMaxTimePlay", self.InterstitialMaxTimePlay);
        v("InterstitialTimeShow", self.InterstitialTimeShow);
        v("RewardedTimeShow", self.RewardedTimeShow);
        v("IsWaitAdsLoaded", self.IsWaitAdsLoaded);
        v("RewardedAdsTimeWaitLoad", self.RewardedAdsTimeWaitLoad);
        v("BannerPosition", self.BannerPosition);
        v("BannerType", self.BannerType);
        v("BannerEnableGame", self.BannerEnableGame);
        v("RewardedContinueForceShow", self.RewardedContinueForceShow);
        v("ContinueTimeClose", self.ContinueTimeClose);
        v("IsAutoClosePopupContinue", self.IsAutoClosePopupContinue);
        v("ContinueTimeShowButtonClose", self.ContinueTimeShowButtonClose);
        v("SongIndex", self.SongIndex);
        v("SongUseRegion", self.SongUseRegion);
        v("SongUseCountry", self.SongUseCountry);
        v("PopupMenuHomeCountToShow", self.PopupMenuHomeCountToShow);
        v("PopupDailyReward", self.PopupDailyReward);
        v("MusicTimeLatency", self.MusicTimeLatency);
        v("CustomDuration", self.CustomDuration);
        v("CustomAmplitude", self.CustomAmplitude);
        v("GameResultSongDisplay", self.GameResultSongDisplay);
        v("FirstTimeCoin", self.FirstTimeCoin);
        v("TimeSongDisplayImpression", self.TimeSongDisplayImpression);
        v("MenuHomeListSongTag", self.MenuHomeListSongTag);
        v("MenuHomeThemeIndex", self.MenuHomeThemeIndex);
        v("CoinToUnlockSong", self.CoinToUnlockSong);
        v("PlayerSpeed", self.PlayerSpeed);
        v("UseAcceleration", self.UseAcceleration);
        v("PlayerSpeedMax", self.PlayerSpeedMax);
        // The quoted text is the key that is looked up, in exactly this spelling. With a changed
        // key, a service that holds only the old one would leave 0.5 in place.
        v("AcceleratonStep", self.AcceleratonStep);
        v("ThemeCountChangeColor", self.ThemeCountChangeColor);
        v("MaingameStarDisableTutorial", self.MaingameStarDisableTutorial);
        v("FerverTimeDuration", self.FerverTimeDuration);
        v("FerverPerfectPoint", self.FerverPerfectPoint);
        v("FerverCoolPoint", self.FerverCoolPoint);
        v("FerverTotalPoint", self.FerverTotalPoint);
        v("PerfectPoint", self.PerfectPoint);
        v("CoolPoint", self.CoolPoint);
        v("MusicStepSpeed", self.MusicStepSpeed);
        v("LimitGameSpeed", self.LimitGameSpeed);
        v("IsCameraFolow", self.IsCameraFolow);
        v("RatioCameraPosition", self.RatioCameraPosition);
        v("CameraMoveSpeed", self.CameraMoveSpeed);
        v("CameraVelocity", self.CameraVelocity);
        v("CameraMinVelocity", self.CameraMinVelocity);
        v("RangeAddToPlayerPos", self.RangeAddToPlayerPos);
        v("MG_LimitDistance", self.MG_LimitDistance);
        v("CoinSortType", self.CoinSortType);
        v("DailyRewardCoin", self.DailyRewardCoin);
        v("CoinRewardedAds", self.CoinRewardedAds);
        v("MaxNoteToDropKey", self.MaxNoteToDropKey);
        v("ChestMinCoin", self.ChestMinCoin);
        v("ChestMaxCoin", self.ChestMaxCoin);
        v("CoinDropEndgame", self.CoinDropEndgame);
        v("ScoreToCoinRate", self.ScoreToCoinRate);
        v("CoinCollectedRate", self.CoinCollectedRate);
    }
};

}  // namespace Quillfen
