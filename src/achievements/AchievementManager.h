#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "achievements/Achievement.h"
#include "achievements/AchievementDataModel.h"
#include "achievements/AchievementID.h"
#include "achievements/Operator.h"
#include "achievements/Property.h"
#include "achievements/PropertyModel.h"
#include "core/EventDispatcher.h"
#include "core/SingletonMono.h"

namespace Quillfen {

// The achievement engine: counters (properties), conditions on them (operators) and
// achievements that unlock when all their conditions hold and are claimed once for coins.
// Daily ones start over on the first start of a new day. Definitions are the packaged texts
// "Database/Achievement" and "Database/AchievementProperty"; progress is saved in the profile.
class AchievementManager : public SingletonMono<AchievementManager> {
public:
    using Clock = std::chrono::system_clock;
    using AchievementDataModel = Achievement::AchievementDataModel;
    using UnlockListener = std::function<void(Achievement::Achievement&)>;

    static constexpr const char* ACHIEVEMENT_DATA = "Database/Achievement";
    static constexpr const char* PROPERTY_DATA = "Database/AchievementProperty";
    // Preference: the local date-time of the last daily reset (or of the first start).
    static constexpr const char* DAILY_ACHIEVEMENTS = "daily_achievements";

    // The player's clock, for the daily reset; tests set another one.
    static inline std::function<Clock::time_point()> Now = [] { return Clock::now(); };
    // Lets the profile start the engine once the profile is loaded.
    static void InstallProfileHook();

    // Builds everything from the packaged definitions and the profile, then runs the daily
    // check. Once per process; later calls do nothing.
    void Initialize();
    bool IsInit() const { return m_isInit; }

    void LogAchievement(const std::string& achievementProperty, std::int32_t value, bool saveData);
    void IncreaseAchievementProperty(const std::string& propertyID, std::int32_t value);
    void SetPropertyValue(const std::string& propertyID, std::int32_t value);
    // -1 for an ID that is not registered.
    std::int32_t GetPropertyValue(const std::string& propertyID) const;
    Achievement::Property* GetProperty(const std::string& id) const;
    Achievement::Achievement* GetAchievement(const std::string& id) const;
    std::vector<AchievementDataModel> GetAchievementData() const;
    std::vector<AchievementDataModel> GetAchievementData(AchievementTag tag) const;
    // 0..1; 0 for an ID that is not registered.
    float GetAchievementProgress(const std::string& achievementID) const;
    // "2/3"; none for an ID that is not registered.
    std::optional<std::string> GetAchievementProgressString(const std::string& achievementID) const;
    // Pays the Coin rewards once; an achievement already claimed pays nothing.
    void ClaimAchievement(const AchievementDataModel& achievement);
    void MarkAchievementAsClaimed(const std::string& id);
    void MarkAchievementAsUnlocked(const std::string& id);
    // False when some achievement is unlocked and not claimed.
    bool IsAchievementCompletedHasClaimed() const;
    bool IsAchievementCompletedHasClaimed(AchievementTag tag) const;
    void ResetAchievementsByTag(AchievementTag tag);
    void ResetPropertiesByTag(AchievementTag tag);
    // Writes counters and achievement states into the profile and saves it (not forced).
    void SaveAchievementData();
    // At start-up: resets the daily achievements on the first start of a new calendar day.
    void CheckDailyAchievement(Clock::time_point now);

    void OnAchievementUnlocked(UnlockListener listener) { m_onAchievementUnlocked.push_back(std::move(listener)); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void LoadAchievements();
    void LoadProperties();
    void SetUpAchievement(Achievement::Achievement& achievement);
    Achievement::Operator* AddOperator(Achievement::OperatorModel& condition);
    void RestoreProperties();
    std::string PropertiesText() const;
    std::string AchievementUserText() const;
    // What the game does counts toward the counters.
    void OnSongScoreSaved(const std::any& parameter);
    void OnSongUnlocked();
    void OnSignIn();

    bool m_isInit = false;
    std::vector<std::string> m_AchievementsIDs;
    std::map<std::string, std::unique_ptr<Achievement::Achievement>> m_achievementsDic;
    std::map<AchievementTag, std::vector<Achievement::Achievement*>> m_achievementsByTagDic;
    std::vector<std::string> m_OperatorsIDs;
    std::map<std::string, std::unique_ptr<Achievement::Operator>> m_operatorsDic;
    std::vector<std::string> m_PropertiesIDs;
    std::map<AchievementTag, std::vector<Achievement::Property*>> m_PropertiesByTagDic;
    std::map<std::string, std::unique_ptr<Achievement::Property>> m_Properties;
    std::vector<UnlockListener> m_onAchievementUnlocked;
    Achievement::PropertyModelList m_listProperties;
    Achievement::AchievementModelList m_listAchievements;
    std::vector<std::pair<QFEventID, EventDispatcher::ListenerId>> m_enumListeners;
    std::vector<std::pair<std::string, EventDispatcher::ListenerId>> m_stringListeners;
};

}  // namespace Quillfen
