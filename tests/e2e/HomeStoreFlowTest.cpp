// The home screen's buying, downloading and house ads, played through the script runner on a
// prepared installation: a purse that can pay for a coin-priced song (and stays paid after a
// restart); a catalogue whose last song lives on a loopback storage server: scrolled to, previewed
// while its music downloads, played to the result screen and back home; and a click on the home's
// banner, which puts the focus on the advertised song's row.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "data/GameDataFilePath.h"
#include "data/GameManager.h"
#include "data/ProfileManager.h"
#include "platform/engine/Resources.h"
#include "platform/json/JsonDocument.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SaveFile.h"
#include "support/ChartFixtures.h"
#include "support/LoopbackServer.h"

using namespace Quillfen;
using Platform::JsonDocument;
using Platform::JsonView;
using QuillfenTest::CommandResult;
using QuillfenTest::LoopbackServer;
using QuillfenTest::RunQuillfen;
using QuillfenTest::WriteTempFile;
namespace fs = std::filesystem;

namespace {

constexpr std::int32_t kFarSong = 9;

// Past the first launch: the home screen opens at once.
void Installed() {
    Platform::PreferenceStore::SetInt("first_time_join_game", 1);
    Platform::PreferenceStore::SetInt("first_time_play_game", 1);
    Platform::PreferenceStore::SetInt("first_time_check_consent", 1);
    Platform::PreferenceStore::Save();
}

CommandResult Script(const std::string& name, const std::string& text, const std::string& options = "") {
    return RunQuillfen("--country ZZ " + options + " script " + WriteTempFile(name, text) + " --headless");
}

// The profile as the game stored it.
JsonDocument StoredProfile() {
    const CommandResult shown = RunQuillfen("profile show");
    JsonDocument profile = JsonDocument::Parse(shown.out);
    EXPECT_TRUE(profile.Ok()) << shown.out << shown.err;
    return profile;
}

std::set<std::int64_t> Owned(const JsonDocument& profile) {
    std::set<std::int64_t> ids;
    const JsonView list = profile.Root().Find("ListSongOwned");
    for (std::size_t i = 0; i < list.Size(); ++i) {
        std::int64_t id = 0;
        if (list.At(i).GetInt64(id)) ids.insert(id);
    }
    return ids;
}

std::int64_t Coins(const JsonDocument& profile) {
    std::int64_t coins = -1;
    EXPECT_TRUE(profile.Root().Find("Coin").GetInt64(coins));
    return coins;
}

// The first line of a kind (and name) the script printed, or an empty document.
JsonDocument Line(const std::string& out, const std::string& event, const std::string& name = "") {
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        JsonDocument doc = JsonDocument::Parse(line);
        if (!doc.Ok() || doc.Root().Find("event").AsString() != event) continue;
        if (!name.empty() && doc.Root().Find("name").AsString() != name) continue;
        return doc;
    }
    return JsonDocument::Parse("");
}

const char* kHome = R"(wait scene MenuHome 30
wait popup UI_PopUp_DailyReward 5
key back
sleep 0.6
)";

}  // namespace

TEST(HomeStoreFlowTest, BuyingACoinPricedSongTakesItsPriceForGood) {
    Installed();
    ProfileManager::Instance().Initialize();
    ProfileManager::Instance().Coin(1000);
    const JsonDocument before = StoredProfile();
    ASSERT_EQ(Coins(before), 1000);

    const CommandResult buy = Script("buy.txt", std::string(kHome) + "expect text \"1000\"\ntap OnButtonBuyCoin\n"
                                                                      "wait scene MainGame 30\n");
    ASSERT_EQ(buy.exitCode, 0) << buy.out << buy.err;
    const JsonDocument after = StoredProfile();
    std::set<std::int64_t> bought;
    for (const std::int64_t id : Owned(after))
        if (Owned(before).count(id) == 0) bought.insert(id);
    ASSERT_EQ(bought.size(), 1u) << "one song bought";
    GameManager::Instance().Initialize();
    const SongDataModel* song = GameManager::Instance().ListSong.GetSongData(static_cast<std::int32_t>(*bought.begin()));
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->Price.Type, static_cast<std::int32_t>(PriceType::Coin));
    EXPECT_GT(song->Price.Value, 0);
    EXPECT_EQ(Coins(after), 1000 - song->Price.Value);

    // The next start shows the smaller purse, and the song is played, not sold, again.
    const std::string left = std::to_string(1000 - song->Price.Value);
    const CommandResult again = Script("again.txt", "wait scene MenuHome 30\nsleep 0.6\nexpect text \"" + left +
                                                        "\"\nexpect text \"" + song->Name + "\"\n");
    ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
    EXPECT_EQ(Coins(StoredProfile()), 1000 - song->Price.Value);
    EXPECT_EQ(Owned(StoredProfile()).count(song->ID), 1u);
}

TEST(HomeStoreFlowTest, TheLastSongDownloadsForItsPreviewAndPlaysToTheResultAndHome) {
    Installed();
    // A catalogue one newer than the packaged one, its last song on the storage server only.
    std::string catalogue = Platform::Resources::LoadText("ListSongServers").value_or("");
    const std::size_t end = catalogue.rfind(']');
    ASSERT_NE(end, std::string::npos);
    catalogue.insert(end, R"(,{"ID":9,"Name":"Far Horizon","SongNameDownload":"far_horizon","Author":"Loopback Trio",)"
                          R"("Price":{"Type":2,"Value":400},"Tags":[3],"BackgroundID":1,"IsLocal":false,"ThemesID":1})");
    ASSERT_TRUE(Platform::SaveFile::Save("ListSongServers.json", catalogue));
    ASSERT_TRUE(Platform::SaveFile::Save("GameConfigVersion.json", R"({"Version":2,"VersionSongServes":2})"));
    // The song is the player's already; only its files are missing.
    SongDataModel far;
    far.ID = kFarSong;
    far.Price = {static_cast<std::int32_t>(PriceType::Coin), 400};
    ProfileManager::Instance().Initialize();
    ProfileManager::Instance().UnlockSong(far);

    LoopbackServer server;
    const auto bytes = Platform::Resources::LoadBytes("Music/sunset_arcade.ogg").value_or(std::vector<std::uint8_t>{});
    const std::string music(bytes.begin(), bytes.end());
    ASSERT_GT(music.size(), 100000u);
    server.Serve("/s/Music/far_horizon.json", Platform::Resources::LoadText("Music/sunset_arcade").value_or(""));
    // The music comes in two halves with a pause between, so the row's percentage is on screen
    // for a while whatever the machine. Headless game time runs far ahead of the wall clock, so
    // the script's wait for the level is long in game time.
    server.Handle("/s/Music/far_horizon.ogg", [&music](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(music.size(), "application/octet-stream",
                                 [&music](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                     if (offset == music.size() / 2)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                     const std::size_t half = music.size() / 2;
                                     const std::size_t upTo = offset < half ? half : music.size();
                                     sink.write(music.data() + offset, std::min(length, upTo - offset));
                                     return true;
                                 });
    });
    server.Start();
    std::string remote = Platform::Resources::LoadText(GameDataFilePath::REMOTE_CONFIG_PATH).value_or("");
    const std::string placeholder = R"(\"http://127.0.0.1:9/quillfen-main\",\"http://127.0.0.1:9/quillfen-backup\")";
    const std::size_t at = remote.find(placeholder);
    ASSERT_NE(at, std::string::npos);
    remote.replace(at, placeholder.size(), "\\\"" + server.Url("/s") + "\\\"");
    ASSERT_TRUE(Platform::SaveFile::Save(GameDataFilePath::REMOTE_CONFIG_PATH, remote));

    unsetenv("QUILLFEN_OFFLINE");
    const CommandResult run = Script("far.txt", std::string(kHome) + R"(key end
sleep 0.3
expect text "Far Horizon"
tap OnButtonListening#last
expect text "%"
sleep 5
key return
wait scene MainGame 1200
autoplay on
wait scene GameResult 400
tap OnButtonHome
wait scene MenuHome 30
)");
    setenv("QUILLFEN_OFFLINE", "1", 1);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Line(run.out, "button", "OnButtonListening").Ok());
    // The second text line is the percentage on the downloading row.
    std::istringstream lines(run.out);
    std::string found;
    int texts = 0;
    for (std::string line; std::getline(lines, line);) {
        const JsonDocument doc = JsonDocument::Parse(line);
        if (doc.Ok() && doc.Root().Find("event").AsString() == "text" && ++texts == 2)
            found = std::string(doc.Root().Find("found").AsString());
    }
    EXPECT_NE(found.find('%'), std::string::npos) << run.out;
    const JsonDocument result = Line(run.out, "level_result");
    ASSERT_TRUE(result.Ok()) << run.out;
    EXPECT_EQ(result.Root().Find("report").Find("result").AsString(), "GameEnded");
    EXPECT_EQ(fs::file_size(Platform::DataFolder::Path() / "Music/far_horizon.ogg"), music.size());
    const auto targets = server.Targets();
    EXPECT_EQ(std::count(targets.begin(), targets.end(), "/s/Music/far_horizon.ogg"), 1) << "downloaded once";
}

TEST(HomeStoreFlowTest, ClickingTheBannerFocusesTheAdvertisedSongsRow) {
    Installed();
    GameManager::Instance().Initialize();
    ProfileManager::Instance().Initialize();
    // Every song is the player's, so Enter plays the focused row whichever it is.
    for (const SongDataModel& song : GameManager::Instance().ListSong.GetAllSong()) ProfileManager::Instance().UnlockSong(song);
    std::string remote = Platform::Resources::LoadText(GameDataFilePath::REMOTE_CONFIG_PATH).value_or("");
    const std::string noBanner = R"("BannerPosition": 0)";
    ASSERT_NE(remote.find(noBanner), std::string::npos);
    remote.replace(remote.find(noBanner), noBanner.size(), R"("BannerPosition": 1)");
    ASSERT_TRUE(Platform::SaveFile::Save(GameDataFilePath::REMOTE_CONFIG_PATH, remote));
    setenv("QUILLFEN_AD_SERVICE",
           WriteTempFile("ads.json", R"({"InitLatency":0,"FillRate":1,"LoadLatency":0.5,"LoadLatencyJitter":0})").c_str(), 1);

    // Nothing has the focus before the click: Enter alone would play nothing.
    const CommandResult run =
        Script("banner.txt", std::string(kHome) + "sleep 2\nclick banner\nsleep 0.3\nkey return\nwait scene MainGame 30\n");
    unsetenv("QUILLFEN_AD_SERVICE");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const JsonDocument click = Line(run.out, "ad_click", "banner");
    ASSERT_TRUE(click.Ok()) << run.out;
    const std::string title(click.Root().Find("title").AsString());
    const auto& songs = GameManager::Instance().ListSong.GetAllSong();
    const auto advertised =
        std::find_if(songs.begin(), songs.end(), [&](const SongDataModel& s) { return s.Name == title; });
    ASSERT_NE(advertised, songs.end()) << title;
    Platform::PreferenceStore::Reload();
    EXPECT_EQ(Platform::PreferenceStore::GetInt("last_song_id", 0), advertised->ID) << "the advertised song was played";
}
