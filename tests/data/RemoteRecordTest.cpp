/*
 * Follows a remote record from the service's values into the game: a fake source fills the record,
 * and GameManager then passes its values to ads, online services, vibration and storage. Loading a
 * record and applying it are separate steps. Reading it early must not start the storage, while
 * LoadLocalRemoteConfig and UpdateNewRemoteconfig hand the values on.
 */
#include <gtest/gtest.h>

#include <map>

#include "audio/AmazonStorageController.h"
#include "audio/StorageManager.h"
#include "data/DataFixture.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "data/RemoteValueSource.h"
#include "platform/services/Haptics.h"

using namespace Quillfen;

namespace {

// The service's answers: what it holds, and 0 / false / "" for keys it does not hold.
class FakeRemote : public RemoteValueSource {
public:
    // The transparent comparison lets find take a string_view without building a string for each
    // lookup.
    std::map<std::string, std::string, std::less<>> strings;
    std::map<std::string, bool, std::less<>> bools;
    std::map<std::string, std::int64_t, std::less<>> longs;
    std::map<std::string, double, std::less<>> doubles;

    std::string StringValue(std::string_view key) const override { return Get(strings, key, std::string()); }
    bool BooleanValue(std::string_view key) const override { return Get(bools, key, false); }
    // The type of the fallback sets the return type of Get; a plain 0 would make it int and cut
    // off large values before they reach the record.
    std::int64_t LongValue(std::string_view key) const override { return Get(longs, key, std::int64_t{0}); }
    double DoubleValue(std::string_view key) const override { return Get(doubles, key, 0.0); }

private:
    template <class M, class T>
    static T Get(const M& m, std::string_view key, T fallback) {
        auto it = m.find(key);
        return it == m.end() ? fallback : it->second;
    }
};

class RemoteRecordTest : public QuillfenTest::DataFixture {};

}  // namespace

TEST_F(RemoteRecordTest, RemoteValuesOverwriteEveryFieldByItsType) {
    auto& record = GameManager::Instance().RemoteConfigData();
    FakeRemote remote;
    remote.doubles["PlayerSpeed"] = 2.5;
    remote.longs["FirstTimeCoin"] = 50;
    // This is 4294967303; its lower 32 bits hold 7, which is what the field receives.
    remote.longs["CoinToUnlockSong"] = (std::int64_t{1} << 32) + 7;  // truncated to 32 bits
    remote.bools["SongUseRegion"] = true;
    remote.strings["ABSegment"] = "b";
    // Writes each field, also those the source has no value for, so packaged values do not survive
    // for absent keys.
    remote.OverwriteRecord(record);
    EXPECT_FLOAT_EQ(record.PlayerSpeed, 2.5f);
    EXPECT_EQ(record.FirstTimeCoin, 50);
    EXPECT_EQ(record.CoinToUnlockSong, 7);
    EXPECT_TRUE(record.SongUseRegion);
    EXPECT_EQ(record.ABSegment, "b");
    // Keys the service does not hold take its answer for an absent key.
    EXPECT_FALSE(record.SongUseCountry);
    EXPECT_EQ(record.ContinueTimeClose, 0.0f);
    EXPECT_TRUE(record.URLStorages.empty());

    // The record passed in is the manager's own, so applying it must also work when source and
    // target are the same object.
    GameManager::Instance().UpdateNewRemoteconfig(record);
    EXPECT_EQ(&GameManager::Instance().RemoteConfigData(), &record) << "changed in place";
    // Asking for the instance does not create a profile; the coins stay 0 until Initialize, which
    // then takes 50 from the updated record.
    EXPECT_EQ(ProfileManager::Instance().UserData.Coin, 0);
    ProfileManager::Instance().Initialize();
    EXPECT_EQ(ProfileManager::Instance().Coin(), 50) << "new profiles get the remote starting coins";
}

TEST_F(RemoteRecordTest, ApplyingARecordHandsItsValuesOnInOrder) {
    std::vector<std::string> order;
    // Both hooks are static and hold a reference to the local list, so they must be cleared before
    // the test returns.
    GameManager::AdsManagerSetupConfig = [&](RemoteConfigDataModel& r) {
        order.push_back("ads " + r.ABSegment);
    };
    GameManager::OnlineServicesSetABSegment = [&](const std::string& s) { order.push_back("online " + s); };
    UseResources({{"RemoteConfigData.json",
                   RemoteRecord({{"ABSegment", "\"seg\""},
                                 {"CustomDuration", "45"},
                                 {"CustomAmplitude", "90"},
                                 {"URLStorages",
                                  R"("{\"ListString\":[\"http://a\",\"http://b\",\"http://c\"]}")"}})}});
    auto& game = GameManager::Instance();
    game.LoadLocalRemoteConfig(true);
    EXPECT_EQ(order, (std::vector<std::string>{"ads seg", "online seg"}));
    EXPECT_EQ(Platform::Haptics::DurationMs(), 45);
    EXPECT_EQ(Platform::Haptics::Amplitude(), 90);
    // The first address of the list is the one in use, while the controller is given all three.
    EXPECT_EQ(game.UrlStorage(), "http://a");
    auto* controller = dynamic_cast<AmazonStorageController*>(StorageManager::Instance().StorageController);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->Urls(), (std::vector<std::string>{"http://a", "http://b", "http://c"}));

    // A record without addresses keeps the ones in force; a broken LocalizeSupport gives none.
    RemoteConfigDataModel next = game.RemoteConfigData();
    next.URLStorages = R"({"ListString":[]})";
    next.LocalizeSupport = "{broken";
    // The empty address list and the broken text are treated differently: the first leaves the old
    // addresses, the second clears the supported countries and regions.
    game.UpdateNewRemoteconfig(next);
    EXPECT_EQ(game.UrlStorage(), "http://a");
    EXPECT_EQ(controller->Urls().size(), 3u);
    EXPECT_TRUE(game.GetLocalizeSupport().ListCountry.empty());
    EXPECT_TRUE(game.GetLocalizeSupport().ListRegion.empty());
    GameManager::AdsManagerSetupConfig = nullptr;
    GameManager::OnlineServicesSetABSegment = nullptr;
}

TEST_F(RemoteRecordTest, ReadingTheRecordBeforeStartUpLoadsItWithoutApplyingIt) {
    EXPECT_FALSE(GameManager::Instance().RemoteConfigData().URLStorages.empty());
    // HasInstance is asked because Instance itself would create the manager.
    EXPECT_FALSE(StorageManager::HasInstance());
    // The record has addresses by now, but none is in use until the record is applied.
    EXPECT_TRUE(GameManager::Instance().UrlStorage().empty());
}
