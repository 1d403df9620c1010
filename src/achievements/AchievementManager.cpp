/*
 * Turns game events into counter changes, and those into unlocked achievements. Initialize reads
 * the packaged definitions, lays the saved flags over them, links counters, operators and
 * achievements, and only then restores the saved counts, so that a restored value runs through the
 * same callbacks as one earned in play. After that a saved score, a song unlock or a sign-in
 * changes counters, which may unlock achievements on the spot, and the result goes to the profile.
 * The ID maps own the run-time objects; the tag lists and the achievements' operator pointers only
 * borrow them.
 */
#include "achievements/AchievementManager.h"

#include <algorithm>
#include <set>

#include "achievements/AchievementUserModel.h"
#include "data/ProfileManager.h"
#include "data/SongScoreDataModel.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/json/JsonRecord.h"
#include "platform/storage/PreferenceStore.h"

namespace Quillfen {

using Achievement::AchievementModelList;
using Achievement::AchievementUserModel;
using Achievement::AchievementUserModelList;
using Achievement::Operator;
using Achievement::OperatorModel;
using Achievement::Property;
using Achievement::PropertyModel;
using Achievement::PropertyModelList;
using Platform::JsonRecord;
using Platform::Log;

namespace {

// A failed parse may leave the record half filled, so it is replaced by a fresh one: a broken save
// counts as no save.
template <class T>
T ParseOrEmpty(const std::string& text) {
    T record;
    if (!text.empty() && !JsonRecord::FromText(text, record)) record = T{};
    return record;
}

// A missing or broken text is logged and gives an empty list, so Initialize still runs to its end,
// just with nothing from that list registered.
template <class T>
T LoadPackaged(const char* path) {
    T record;
    const auto text = Platform::Resources::LoadText(path);
    Platform::JsonError error;
    if (!text) {
        Log::Error(std::string("achievements: the packaged \"") + path + "\" is missing");
    } else if (!JsonRecord::FromText(*text, record, &error)) {
        Log::Error(std::string("achievements: the packaged \"") + path + "\" does not parse: " + error.Describe());
        record = T{};
    }
    return record;
}

}  // namespace

void AchievementManager::InstallProfileHook() {
    ProfileManager::AchievementManagerInitialize = [] { AchievementManager::Instance().Initialize(); };
}

// Each listener id is kept with its event, because OnDisable needs both to remove it. The handlers
// test m_isInit themselves, since an event can arrive before Initialize has run.
void AchievementManager::OnEnable() {
    auto& bus = EventDispatcher::Instance();
    m_stringListeners.emplace_back(ProfileManager::SONG_SCORE_SAVED,
                                   bus.RegisterListener(std::string_view(ProfileManager::SONG_SCORE_SAVED),
                                                        [this](const std::any& p) { OnSongScoreSaved(p); }));
    m_stringListeners.emplace_back(ProfileManager::SONG_UNLOCKED,
                                   bus.RegisterListener(std::string_view(ProfileManager::SONG_UNLOCKED),
                                                        [this](const std::any&) { OnSongUnlocked(); }));
    m_enumListeners.emplace_back(QFEventID::OnlineSignInSuccess,
                                 bus.RegisterListener(QFEventID::OnlineSignInSuccess, [this](const std::any&) { OnSignIn(); }));
}

void AchievementManager::OnDisable() {
    // Without a bus there is nothing to unregister from, and only the kept ids are dropped.
    if (EventDispatcher::HasInstance()) {
        auto& bus = EventDispatcher::Instance();
        for (const auto& [id, listener] : m_enumListeners) bus.RemoveListener(id, listener);
        for (const auto& [id, listener] : m_stringListeners) bus.RemoveListener(std::string_view(id), listener);
    }
    m_enumListeners.clear();
    m_stringListeners.clear();
}

// ---- Set-up

void AchievementManager::Initialize() {
    if (m_isInit) return;
    // Set before the work starts, so that an unlock listener calling Initialize during the restore
    // below returns at once instead of rebuilding the maps in use.
    m_isInit = true;
    LoadAchievements();
    LoadProperties();
    m_AchievementsIDs.clear();
    m_achievementsDic.clear();
    m_achievementsByTagDic.clear();
    m_OperatorsIDs.clear();
    m_operatorsDic.clear();
    m_PropertiesIDs.clear();
    m_PropertiesByTagDic.clear();
    m_Properties.clear();

    // Counters come first: the achievement loop checks its conditions against m_Properties, and
    // AddOperator looks counters up there.
    for (PropertyModel& record : m_listProperties.ListProperty) {
        if (record.ID.empty() || m_Properties.contains(record.ID)) {
            Log::Error("achievements: counter \"" + record.ID + "\" is defined twice or has no ID; the first stays");
            continue;
        }
        auto property = std::make_unique<Property>(record);
        // The raw pointer is taken before the unique_ptr is moved into the map. The move leaves
        // the object at its address, so the tag list stays valid.
        m_PropertiesByTagDic[record.Tag].push_back(property.get());
        m_PropertiesIDs.push_back(record.ID);
        m_Properties.emplace(record.ID, std::move(property));
    }

    for (AchievementDataModel& record : m_listAchievements.ListAchievements) {
        if (record.ID.empty() || m_achievementsDic.contains(record.ID)) {
            Log::Error("achievements: achievement \"" + record.ID + "\" is defined twice or has no ID; the first stays");
            continue;
        }
        // A condition on a counter nobody defined could never be met: the achievement is left out.
        const auto unknown = std::find_if(record.ListConditions.begin(), record.ListConditions.end(),
                                          [&](const OperatorModel& c) { return !m_Properties.contains(c.PropertyID); });
        if (unknown != record.ListConditions.end()) {
            Log::Error("achievements: achievement \"" + record.ID + "\" names the unknown counter \"" +
                       unknown->PropertyID + "\"; it is left out");
            continue;
        }
        auto achievement = std::make_unique<Achievement::Achievement>(*this, record);
        // LoadAchievements leaves every record locked, so the test passes for each one here and
        // all of them get their operators.
        if (!record.IsUnlocked) SetUpAchievement(*achievement);
        // The listener list is read when the achievement completes, not now, so listeners added
        // after Initialize are called too.
        achievement->OnAchievementCompleted([this](Achievement::Achievement& done) {
            for (std::size_t i = 0; i < m_onAchievementUnlocked.size(); ++i) m_onAchievementUnlocked[i](done);
        });
        m_achievementsByTagDic[record.Tag].push_back(achievement.get());
        m_AchievementsIDs.push_back(record.ID);
        m_achievementsDic.emplace(record.ID, std::move(achievement));
    }

    // This must follow the linking above: setting the counters is what completes operators and
    // unlocks achievements again. Unlock listeners registered by now hear of those unlocks as
    // well.
    RestoreProperties();
    // The daily check comes after the restore; the other way round, the restore would put the
    // previous day's counts back over the reset ones.
    CheckDailyAchievement(Now());
}

void AchievementManager::LoadAchievements() {
    m_listAchievements = LoadPackaged<AchievementModelList>(ACHIEVEMENT_DATA);
    auto& profile = ProfileManager::Instance();
    // On the first start the profile is seeded with the packaged flags. RestoreProperties also
    // looks at this text and does nothing while it is empty.
    if (profile.AchievementUserValue().empty()) {
        AchievementUserModelList initial;
        for (const auto& a : m_listAchievements.ListAchievements)
            initial.ListAchievements.push_back(AchievementUserModel{a.ID, a.IsClaimed, a.IsUnlocked});
        profile.AchievementUserValue(JsonRecord::ToText(initial));
    }
    const auto saved = ParseOrEmpty<AchievementUserModelList>(profile.AchievementUserValue());
    // Matching goes by ID, so the packaged list may be reordered. An achievement new to the save
    // keeps its packaged claimed flag, and a saved entry without a definition is ignored.
    for (auto& record : m_listAchievements.ListAchievements) {
        const auto it = std::find_if(saved.ListAchievements.begin(), saved.ListAchievements.end(),
                                     [&](const AchievementUserModel& s) { return s.ID == record.ID; });
        if (it != saved.ListAchievements.end()) {
            record.IsClaimed = it->IsClaimed;
            record.IsUnlocked = it->IsUnlocked;
        }
    }
    // Unlocking is always worked out again from the counters; only the claimed flags survive.
    for (auto& record : m_listAchievements.ListAchievements) record.IsUnlocked = false;
}

void AchievementManager::LoadProperties() {
    m_listProperties = LoadPackaged<PropertyModelList>(PROPERTY_DATA);
}

// The total is set to the full number of conditions before any is added. If an operator cannot be
// made, the loop stops with fewer operators than that total, and the achievement cannot unlock on
// part of its conditions.
void AchievementManager::SetUpAchievement(Achievement::Achievement& achievement) {
    achievement.BeginSetUp();
    auto& conditions = achievement.Data().ListConditions;
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        Operator* op = AddOperator(conditions[i]);
        if (op == nullptr) return;
        achievement.AddCondition(i, *op);
    }
}

Operator* AchievementManager::AddOperator(OperatorModel& condition) {
    // The key joins counter and target: "play_song" with target 10 gives "play_song10". A second
    // achievement with the same pair finds the first one's operator and shares it. The ID has to
    // be written before the Operator is built, because the operator copies the condition.
    condition.ID = condition.PropertyID + std::to_string(condition.TargetValue);
    if (auto it = m_operatorsDic.find(condition.ID); it != m_operatorsDic.end()) return it->second.get();
    Property* property = GetProperty(condition.PropertyID);
    if (property == nullptr) return nullptr;
    auto op = std::make_unique<Operator>(condition, *property);
    Operator* raw = op.get();
    m_OperatorsIDs.push_back(condition.ID);
    m_operatorsDic.emplace(condition.ID, std::move(op));
    return raw;
}

void AchievementManager::RestoreProperties() {
    auto& profile = ProfileManager::Instance();
    // With no saved counters, as on a first start, the counters stay as they were built and no
    // change is announced.
    if (profile.AchievementPropertiesValue().empty() || profile.AchievementUserValue().empty()) return;
    const auto saved = ParseOrEmpty<PropertyModelList>(profile.AchievementPropertiesValue());
    // The walk goes over the registered counters, not the saved ones, so a saved counter without a
    // definition drops out when the text is written back below.
    for (const std::string& id : m_PropertiesIDs) {
        const auto it = std::find_if(saved.ListProperty.begin(), saved.ListProperty.end(),
                                     [&](const PropertyModel& s) { return s.ID == id; });
        // A counter the save does not know starts from 0, not from its initial value.
        m_Properties.at(id)->SetValue(it != saved.ListProperty.end() ? it->CurrentValue : 0);
    }
    profile.AchievementPropertiesValue(PropertiesText());
}

// ---- Counters

void AchievementManager::LogAchievement(const std::string& achievementProperty, std::int32_t value, bool saveData) {
    // Any unlock this causes happens inside the call, so the save below already includes it. An
    // unknown counter changes nothing, but the save still runs if asked for.
    IncreaseAchievementProperty(achievementProperty, value);
    if (saveData) SaveAchievementData();
}

void AchievementManager::IncreaseAchievementProperty(const std::string& propertyID, std::int32_t value) {
    // Going through SetValue, not the stored number, is what lets the operators see the change. A
    // negative value lowers the counter.
    if (Property* p = GetProperty(propertyID)) p->SetValue(p->Value() + value);
}

void AchievementManager::SetPropertyValue(const std::string& propertyID, std::int32_t value) {
    if (Property* p = GetProperty(propertyID)) p->SetValue(value);
}

std::int32_t AchievementManager::GetPropertyValue(const std::string& propertyID) const {
    const Property* p = GetProperty(propertyID);
    return p != nullptr ? p->Value() : -1;
}

Property* AchievementManager::GetProperty(const std::string& id) const {
    const auto it = m_Properties.find(id);
    return it != m_Properties.end() ? it->second.get() : nullptr;
}

Achievement::Achievement* AchievementManager::GetAchievement(const std::string& id) const {
    const auto it = m_achievementsDic.find(id);
    return it != m_achievementsDic.end() ? it->second.get() : nullptr;
}

std::vector<AchievementManager::AchievementDataModel> AchievementManager::GetAchievementData() const {
    std::vector<AchievementDataModel> records;
    // The ID list keeps the order of the definitions; walking the map would give them sorted by
    // ID. The caller gets copies, which do not follow later changes.
    for (const auto& id : m_AchievementsIDs) records.push_back(m_achievementsDic.at(id)->Data());
    return records;
}

std::vector<AchievementManager::AchievementDataModel> AchievementManager::GetAchievementData(AchievementTag tag) const {
    std::vector<AchievementDataModel> records;
    const auto it = m_achievementsByTagDic.find(tag);
    if (it == m_achievementsByTagDic.end()) return records;
    for (const auto* a : it->second) records.push_back(a->Data());
    return records;
}

// ---- Progress

float AchievementManager::GetAchievementProgress(const std::string& achievementID) const {
    const Achievement::Achievement* a = GetAchievement(achievementID);
    if (a == nullptr || a->Data().ListConditions.empty() || a->TotalOperator() == 0) return 0.0f;
    // Every condition weighs the same. With two conditions, one completed and the other at 3 of
    // 10, the result is 0.5 + 0.5 * 3 / 10 = 0.65. A target of 0 or less adds nothing until its
    // operator is completed, which avoids dividing by zero.
    const float share = 1.0f / static_cast<float>(a->TotalOperator());
    float progress = 0.0f;
    for (std::size_t i = 0; i < a->Data().ListConditions.size(); ++i) {
        const Operator* op = a->OperatorOf(i);
        if (op == nullptr) continue;
        if (op->IsCompleted())
            progress += share;
        else if (op->Data().TargetValue > 0)
            progress += share * static_cast<float>(op->CurrentValue()) / static_cast<float>(op->Data().TargetValue);
    }
    return progress;
}

std::optional<std::string> AchievementManager::GetAchievementProgressString(const std::string& achievementID) const {
    const Achievement::Achievement* a = GetAchievement(achievementID);
    if (a == nullptr) return std::nullopt;
    // Counts and targets are added up over the conditions: 1 of 3 and 2 of 5 give "3/8". The sum
    // is cut to the target, so a single condition at 7 of 3 shows "3/3". The 64-bit sums keep
    // several large 32-bit values from overflowing.
    std::int64_t current = 0, target = 0;
    for (std::size_t i = 0; i < a->Data().ListConditions.size(); ++i) {
        const Operator* op = a->OperatorOf(i);
        if (op == nullptr) continue;
        current += op->CurrentValue();
        target += op->Data().TargetValue;
    }
    return std::to_string(std::min(current, target)) + "/" + std::to_string(target);
}

// ---- Claiming

void AchievementManager::ClaimAchievement(const AchievementDataModel& achievement) {
    if (achievement.IsClaimed) return;
    Achievement::Achievement* registered = GetAchievement(achievement.ID);
    // The registered record decides: a copy taken before an earlier claim must not pay again.
    if (registered == nullptr || registered->Data().IsClaimed) return;
    // The flag is set before the coins are paid, so a second claim of the same achievement made
    // meanwhile stops at the test above.
    registered->Data().IsClaimed = true;
    auto& profile = ProfileManager::Instance();
    // Only Coin rewards change the profile here; other types are passed over. A player with 100
    // coins and a reward of 50 ends with 150.
    for (const auto& reward : registered->Data().ListReward)
        if (reward.Type == RewardType::Coin) profile.Coin(profile.Coin() + reward.Value);
    // Posted after the flag and the coins are settled, so a listener that reads them back gets the
    // new state.
    EventDispatcher::Instance().PostEvent(QFEventID::AchievementDisplayStatus);
    SaveAchievementData();
}

// Sets the flag alone: no reward is paid and nothing is saved until the next SaveAchievementData.
void AchievementManager::MarkAchievementAsClaimed(const std::string& id) {
    if (auto* a = GetAchievement(id)) a->Data().IsClaimed = true;
}

// Calls no unlock listener, and the mark does not outlast a restart, because LoadAchievements
// clears the flag and the counters decide again.
void AchievementManager::MarkAchievementAsUnlocked(const std::string& id) {
    if (auto* a = GetAchievement(id)) a->Data().IsUnlocked = true;
}

// Also true when nothing is unlocked, so it means "nothing waits to be claimed".
bool AchievementManager::IsAchievementCompletedHasClaimed() const {
    for (const auto& [id, a] : m_achievementsDic)
        if (a->Data().IsUnlocked && !a->Data().IsClaimed) return false;
    return true;
}

bool AchievementManager::IsAchievementCompletedHasClaimed(AchievementTag tag) const {
    const auto it = m_achievementsByTagDic.find(tag);
    if (it == m_achievementsByTagDic.end()) return true;
    for (const auto* a : it->second)
        if (a->Data().IsUnlocked && !a->Data().IsClaimed) return false;
    return true;
}

// ---- Resets and the daily check

void AchievementManager::ResetAchievementsByTag(AchievementTag tag) {
    const auto it = m_achievementsByTagDic.find(tag);
    if (it == m_achievementsByTagDic.end()) return;
    // The counter itself goes back to its initial value, so every other achievement counting on it
    // loses its progress too. A daily condition therefore needs a counter of its own, as
    // DAILY_PLAY_SONG is beside PLAY_SONG.
    for (Achievement::Achievement* a : it->second) {
        a->Data().IsUnlocked = false;
        a->Data().IsClaimed = false;
        for (std::size_t i = 0; i < a->Data().ListConditions.size(); ++i) {
            Operator* op = a->OperatorOf(i);
            if (op == nullptr) continue;
            // Marked first, so that an initial value below the target finds the operator already
            // not completed and the undone listeners stay silent.
            op->MarkNotCompleted();
            Property& property = op->GetProperty();
            property.SetValue(property.Data().InitValue);
        }
    }
}

void AchievementManager::ResetPropertiesByTag(AchievementTag tag) {
    const auto it = m_PropertiesByTagDic.find(tag);
    if (it == m_PropertiesByTagDic.end()) return;
    // Unlike the reset by achievement, this leaves the unlocked and claimed flags alone, and
    // completed operators that fall below their target do call their undone listeners.
    for (Property* p : it->second) p->SetValue(p->Data().InitValue);
}

void AchievementManager::CheckDailyAchievement(Clock::time_point now) {
    const std::string stored = Platform::PreferenceStore::GetString(DAILY_ACHIEVEMENTS);
    // On the first start there is no earlier day to compare with, so only the time is noted and
    // nothing is reset.
    if (stored.empty()) {
        Platform::PreferenceStore::SetString(DAILY_ACHIEVEMENTS, ProfileManager::DateTimeText(now));
        return;
    }
    // A stored text that cannot be read counts as now, which gives no day's difference and no
    // reset.
    const Clock::time_point last = ProfileManager::ParseDateTimeText(stored).value_or(now);
    // Calendar days count, not hours: from 23:50 to 00:10 is a new day. A zero or negative count,
    // as after the clock was set back, resets nothing and keeps the stored time.
    if (ProfileManager::CalendarDaysBetween(last, now) <= 0) return;
    Platform::PreferenceStore::SetString(DAILY_ACHIEVEMENTS, ProfileManager::DateTimeText(now));
    ResetAchievementsByTag(AchievementTag::Daily);
}

// ---- Saving

std::string AchievementManager::PropertiesText() const {
    PropertyModelList list;
    for (const auto& id : m_PropertiesIDs) list.ListProperty.push_back(m_Properties.at(id)->Data());
    return JsonRecord::ToText(list);
}

std::string AchievementManager::AchievementUserText() const {
    AchievementUserModelList list;
    for (const auto& id : m_AchievementsIDs) {
        const auto& data = m_achievementsDic.at(id)->Data();
        // The values are matched by position, and swapping the two flags would still compile.
        list.ListAchievements.push_back(AchievementUserModel{data.ID, data.IsClaimed, data.IsUnlocked});
    }
    return JsonRecord::ToText(list);
}

void AchievementManager::SaveAchievementData() {
    auto& profile = ProfileManager::Instance();
    // Both texts are set before the save, so counters and flags from the same moment are stored
    // together.
    profile.AchievementPropertiesValue(PropertiesText());
    profile.AchievementUserValue(AchievementUserText());
    profile.SaveLocalUserData(false);
}

// ---- What the game feeds

void AchievementManager::OnSongScoreSaved(const std::any& parameter) {
    // The pointer form of any_cast gives null for a payload of another type instead of throwing,
    // and such an event is ignored.
    const auto* played = std::any_cast<SongScoreDataModel>(&parameter);
    if (!m_isInit || played == nullptr) return;
    // The counters are changed without LogAchievement, so one song leads to a single save at the
    // end.
    IncreaseAchievementProperty(AchievementID::PLAY_SONG, 1);
    IncreaseAchievementProperty(AchievementID::DAILY_PLAY_SONG, 1);
    // Stars count as the profile's total of best stars, so replaying a song earns none twice.
    SetPropertyValue(AchievementID::GET_STAR, ProfileManager::Instance().GetTotalStar());
    if (played->Star >= 3) IncreaseAchievementProperty(AchievementID::DAILY_3_STAR, 1);
    SaveAchievementData();
}

void AchievementManager::OnSongUnlocked() {
    if (!m_isInit) return;
    // Each event counts as one song, whatever its payload.
    LogAchievement(AchievementID::UNLOCK_SONG, 1, true);
}

void AchievementManager::OnSignIn() {
    if (!m_isInit) return;
    // Every sign-in event adds one, so the counter holds the number of sign-ins, not whether there
    // was one.
    LogAchievement(AchievementID::SIGNIN_SOCIAL, 1, true);
}

}  // namespace Quillfen
