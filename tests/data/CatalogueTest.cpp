/*
 * Checks how the song catalogue is chosen, loaded, filtered and queried. Most tests put resource
 * files, cached files and device settings in place first, then let GameManager load and compare
 * the resulting file name or song IDs. The order matters, because the manager reads those settings
 * while it loads. Other tests read the shipped catalogues directly or check the parsing of tag
 * text.
 */
#include <gtest/gtest.h>

#include <set>

#include "data/DataFixture.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "data/QFGameConfig.h"
#include "data/QFPlayerPrefsDefine.h"
#include "platform/engine/Resources.h"
#include "platform/services/DeviceInfo.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SaveFile.h"

using namespace Quillfen;

namespace {

// The text carries its own quotes and escaped inner ones, so it is a JSON string whose content is
// JSON again. JR stands in all three regions and IT only in MED, while "../X" and "../up" are
// listed on purpose: they would match if a lookup alone decided.
const std::string kLocalize =
    R"("{\"ListCountry\":[\"VN\",\"../X\"],\"ListRegion\":[{\"ID\":\"../up\",\"ListCountry\":[\"FR\",\"JR\"]},{\"ID\":\"EU\",\"ListCountry\":[\"FR\",\"JR\"]},{\"ID\":\"MED\",\"ListCountry\":[\"JR\",\"IT\"]}]}")";

class CatalogueTest : public QuillfenTest::DataFixture {};

// Keeps the order of the songs, so comparing the result checks their order as well as their
// presence.
std::vector<std::int32_t> Ids(const std::vector<SongDataModel>& songs) {
    std::vector<std::int32_t> ids;
    for (const auto& s : songs) ids.push_back(s.ID);
    return ids;
}

}  // namespace

TEST_F(CatalogueTest, TheCatalogueFileFollowsIndexCountryAndRegion) {
    struct Case {
        const char* name;
        int songIndex;
        std::string network, language;
        bool debug;
        std::string testerCountry;
        std::string file, logged;
    };
    // The network country goes before the language: "us" with vi_VN ends in the global file
    // although VN is listed. For el_GR the language gives JR, the region "../up" is passed over
    // despite coming first, and EU wins over MED. "../X" is in the country list and still leads to
    // the global file, so the form of the code is checked too.
    const Case cases[] = {
        {"index wins over the country", 2, "vn", "vi_VN", false, "", "ListSongServers_2", ""},
        {"network country upper-cased", 0, "vn", "en_US", false, "", "ListSongServers_VN", "VN"},
        {"first of two regions", 0, "", "el_GR", false, "", "ListSongServers_EU", "EU"},
        {"language gives the country", 0, "", "vi_VN", false, "", "ListSongServers_VN", "VN"},
        {"nothing matches", 0, "us", "vi_VN", false, "", "ListSongServers", "global"},
        {"tester's country only in debug mode", 0, "", "en_US", false, "it", "ListSongServers", "global"},
        {"tester's country kept as written", 0, "", "en_US", true, "IT", "ListSongServers_MED", "MED"},
        {"a code that is no plain code", 0, "", "en_US", true, "../X", "ListSongServers", "global"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseResources({{"RemoteConfigData.json", RemoteRecord({{"SongIndex", std::to_string(c.songIndex)},
                                                              {"LocalizeSupport", kLocalize}})}});
        Platform::DeviceInfo::SetNetworkCountry(c.network);
        Platform::DeviceInfo::SetLanguageOverride(c.language);
        // Stored in every case, also as an empty string, so that a tester's country from an
        // earlier case cannot carry over.
        Platform::PreferenceStore::SetString(QFPlayerPrefsDefine::GM_COUNTRY_CODE, c.testerCountry);
        QFGameConfig::DebugSwitch = c.debug;
        auto& game = GameManager::Instance();
        game.LoadLocalRemoteConfig(true);
        EXPECT_EQ(game.GetFileNameSpecificLocation("ListSongServers"), c.file);
        auto logged = Logged("user_location_detected");
        // With a song index set, no location is logged at all, and the empty list is compared as
        // an empty text.
        EXPECT_EQ(logged.empty() ? "" : logged.back(), c.logged);
        Platform::SceneLoader::Shutdown();
    }
}

TEST_F(CatalogueTest, CountryCodesOfLanguagesAreTakenAsListed) {
    struct Case {
        const char* locale;
        const char* country;
    };
    // The code comes from a table of languages, not from the part after the underscore: el_GR
    // gives JR, not GR. A bare "vi" still finds VN, and "C" gives US.
    const Case cases[] = {{"el_GR", "JR"}, {"bg_BG", "BJ"}, {"cs_CZ", "HK"}, {"C", "US"}, {"vi", "VN"}};
    for (const Case& c : cases) {
        Platform::DeviceInfo::SetLanguageOverride(c.locale);
        EXPECT_EQ(GameManager::Instance().GetCountryCode(), c.country) << c.locale;
    }
}

TEST_F(CatalogueTest, PackagedAndCachedVersionsDecideWhichCatalogueIsRead) {
    struct Case {
        const char* name;
        std::string cachedVersion;  // empty: no cached file
        bool cachedCatalogue;
        bool newerInApp;
        std::vector<std::int32_t> ids;
    };
    // The cache counts only when its version is higher than the packaged one; an equal, absent or
    // unreadable version leaves the app's own data in charge. In the fourth case the cached
    // version still wins, so newerInApp is false, but without a cached catalogue the songs come
    // from the package.
    const Case cases[] = {
        {"no cache", "", true, true, {1, 2}},
        {"same version: packaged even with a cached catalogue", VersionText(5, 1), true, true, {1, 2}},
        {"newer cache", VersionText(6, 2), true, false, {7, 8, 9}},
        {"newer cache without its catalogue", VersionText(6, 2), false, false, {1, 2}},
        {"damaged cached version", "{not json", true, true, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::DeviceInfo::SetNetworkCountry("ZZ");
        UseResources({{"GameConfigVersion.json", VersionText(5, 1)},
                      {"ListSongServers.json", Catalogue(1, 1, {"1:a", "2:b"})}});
        // The cases share one data folder. Without these deletions the fourth case would find the
        // catalogue saved by the third and load 7, 8, 9 instead of 1, 2.
        Platform::SaveFile::Delete("GameConfigVersion.json");
        Platform::SaveFile::Delete("ListSongServers.json");
        if (!c.cachedVersion.empty()) Platform::SaveFile::Save("GameConfigVersion.json", c.cachedVersion);
        if (c.cachedCatalogue)
            Platform::SaveFile::Save("ListSongServers.json", Catalogue(2, 1, {"7:x", "8:y", "9:z"}));
        auto& game = GameManager::Instance();
        game.LoadLocalRemoteConfig(true);
        // The version is loaded before the list because comparing versions decides which catalogue
        // the list is read from.
        game.LoadGameDataVersion();
        game.LoadListSongServers();
        EXPECT_EQ(game.IsNewerConfigInAPK(), c.newerInApp);
        EXPECT_EQ(Ids(game.ListSong.GetAllSong()), c.ids);
        Platform::SceneLoader::Shutdown();
    }
}

TEST_F(CatalogueTest, AMissingVariantOrADamagedOneFallsBackToTheGlobalCatalogue) {
    // An empty text means that no VN file is supplied; the other one is supplied but is not valid
    // JSON. Both must end with song 1 of the global file.
    for (const std::string variant : {"", "{\"Version\": broken"}) {
        std::map<std::string, std::string> files{{"ListSongServers.json", Catalogue(1, 1, {"1:a"})}};
        if (!variant.empty()) files["ListSongServers_VN.json"] = variant;
        UseResources(files);
        Platform::DeviceInfo::SetNetworkCountry("VN");
        GameManager::Instance().Initialize();
        EXPECT_EQ(Ids(GameManager::Instance().ListSong.GetAllSong()), std::vector<std::int32_t>{1});
        Platform::SceneLoader::Shutdown();
    }
}

TEST_F(CatalogueTest, SongsWithUnsafeDownloadNamesAreLeftOutOfEveryList) {
    // Song 8 needs the explicit length 7: built from the literal alone, the string would end at
    // the null character and leave the harmless name "nul". Song 10 shows that spaces, hyphens,
    // digits and inner dots are accepted.
    UseResources({{"ListSongServers.json",
                   Catalogue(1, 1,
                             {"1:ok_song", "2:../x", "3:/etc/x", "4:a\\b", "5:..", "6:", "7:.hidden",
                              std::string("8:nul\0x", 7), "9:semi;colon", "10:Fine Name-2.v1"})}});
    Platform::DeviceInfo::SetNetworkCountry("ZZ");
    auto& game = GameManager::Instance();
    game.Initialize();
    EXPECT_EQ(Ids(game.ListSong.GetAllSong()), (std::vector<std::int32_t>{1, 10}));
    // The songs are dropped on loading, so looking them up by ID fails too, not just listing them.
    EXPECT_EQ(game.ListSong.GetSongData(2), nullptr);
    EXPECT_TRUE(game.ListSong.GetListSong(std::vector<std::int32_t>{3, 2}).empty());
}

TEST_F(CatalogueTest, ShippedCataloguesListThePackagedSongs) {
    for (const char* name :
         {"ListSongServers", "ListSongServers_VN", "ListSongServers_US", "ListSongServers_EU"}) {
        SCOPED_TRACE(name);
        ListSongServersConfig catalogue;
        // Stops the test on failure, since the checks below would otherwise run on a catalogue
        // that was never filled.
        ASSERT_TRUE(ListSongServersConfig::Parse(*Platform::Resources::LoadText(name), catalogue));
        ASSERT_EQ(catalogue.ListSong.size(), 8u);
        for (const auto& song : catalogue.ListSong) {
            EXPECT_TRUE(song.IsLocal);
            EXPECT_TRUE(Platform::Resources::BytesExists("Music/" + song.SongNameDownload + ".ogg"))
                << song.Name;
            EXPECT_TRUE(Platform::Resources::TextExists("Music/" + song.SongNameDownload)) << song.Name;
        }
    }
    ListSongServersConfig global;
    ListSongServersConfig::Parse(*Platform::Resources::LoadText("ListSongServers"), global);
    EXPECT_EQ(Ids(global.ListSong), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    std::set<std::int32_t> prices;
    for (const auto& s : global.ListSong) prices.insert(s.Price.Type);
    // The set drops duplicates, so with eight songs a size of 8 means that no two share a price
    // type.
    EXPECT_EQ(prices.size(), 8u) << "every price kind appears";
    EXPECT_EQ(global.GetSongData(QFGameConfig::Instance().FirstSongID)->Price.Type,
              static_cast<std::int32_t>(PriceType::Free));
}

TEST_F(CatalogueTest, SongListsByIdsTagsAndForTheResultScreen) {
    UseResources({{"ListSongServers.json", R"({"Version":1,"ListSong":[
        {"ID":1,"SongNameDownload":"a","Tags":[3,4],"Price":{"Type":4}},
        {"ID":2,"SongNameDownload":"b","Tags":[4],"Price":{"Type":1}},
        {"ID":3,"SongNameDownload":"c","Tags":[],"Price":{"Type":2,"Value":200}},
        {"ID":4,"SongNameDownload":"d","Tags":[3],"Price":{"Type":3}}]})"}});
    Platform::DeviceInfo::SetNetworkCountry("ZZ");
    auto& game = GameManager::Instance();
    game.Initialize();
    ProfileManager::Instance().Initialize();
    // The result follows the order of the request, not of the catalogue, and the unknown ID 9 is
    // skipped without leaving a gap.
    EXPECT_EQ(Ids(game.ListSong.GetListSong(std::vector<std::int32_t>{3, 9, 1})),
              (std::vector<std::int32_t>{3, 1}));
    EXPECT_EQ(Ids(game.ListSong.GetListSong(SongTag::Hot)), (std::vector<std::int32_t>{1, 4}));

    struct Case {
        std::vector<std::int32_t> owned;
        int count;
        std::vector<std::int32_t> result;
    };
    const Case cases[] = {
        {{}, 3, {2, 3, 1}},      // not owned first (1 and 4 are free), then the rest in order
        {{2, 3}, 3, {1, 2, 3}},  // everything owned: the first three of the catalogue
        {{}, 10, {2, 3, 1, 4}},  // the catalogue ends first
        {{}, 0, {}},
    };
    for (const Case& c : cases) {
        // Ownership is replaced as a whole for each case, so the cases do not build on one
        // another. The expected lists are exact because the selection follows catalogue order,
        // with nothing random in it.
        ProfileManager::Instance().UserData.ListSongOwned = c.owned;
        EXPECT_EQ(Ids(game.GetRandomSongResult(c.count)), c.result);
    }

    game.CurrentSong = *game.ListSong.GetSongData(2);
    EXPECT_EQ(game.GetSongNextSong()->ID, 3);
    // Song 4 is the last one, and the search does not wrap round to song 1.
    game.CurrentSong = *game.ListSong.GetSongData(4);
    EXPECT_FALSE(game.GetSongNextSong().has_value());
    // The current song is located by its ID, so one that the catalogue lacks has no successor
    // either.
    game.CurrentSong.ID = 99;
    EXPECT_FALSE(game.GetSongNextSong().has_value());
}

TEST(ParseStringToListTagTest, NamesAndNumbersOfDefinedTagsInOrder) {
    struct Case {
        std::string text;
        std::vector<SongTag> tags;
    };
    // The text is split at underscores, and each piece is a tag name in its exact case or a number
    // of a defined tag. So 7 becomes Rock and 16 Latin, while 17, -1, "hot" and "3x" are dropped,
    // as are the empty pieces around "Pop". 0 is a defined tag, None, and is kept.
    const Case cases[] = {
        {"Hot_New_Unknown_7", {SongTag::Hot, SongTag::New, SongTag::Rock}},
        {"hot_EDM_17_-1_16", {SongTag::EDM, SongTag::Latin}},
        {"", {}},
        {"__Pop__", {SongTag::Pop}},
        {"3x_0", {SongTag::None}},
    };
    for (const Case& c : cases) EXPECT_EQ(GameManager::ParseStringToListTag(c.text), c.tags) << c.text;
}
