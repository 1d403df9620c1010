// The service's rules, without a server.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/storage/DataFolder.h"
#include "service/DatabasePath.h"
#include "service/RateLimiter.h"
#include "service/SongScoreCeiling.h"
#include "service/TokenSigner.h"

namespace {

using namespace Quillfen::Service;

// Both permission columns are asked for user "u". A whole leaderboard can be read but not written,
// and an entry on it is writable only by the user it names.
TEST(DatabasePathTest, OnlyTheGamesPathsWithTheirOwners) {
    struct Case {
        const char* path;
        bool valid;
        bool uReads;
        bool uWrites;
    };
    // One slash at either end is tolerated, while an empty segment in the middle makes the path
    // invalid. For invalid rows the last two columns are not looked at.
    const Case cases[] = {
        {"user_database/u", true, true, true},
        {"user_database/v", true, false, false},
        {"leaderboard_song/7", true, true, false},
        {"leaderboard_song/7/u", true, true, true},
        {"leaderboard_song/7/v", true, true, false},
        {"/leaderboard_song/7/u/", true, true, true},
        {"leaderboard_song/x/u", false, false, false},
        {"leaderboard_song/-1/u", false, false, false},
        {"leaderboard_song/7/u/extra", false, false, false},
        {"user_database", false, false, false},
        {"user_database/..", false, false, false},
        {"user_database/a b", false, false, false},
        {"user_database//u", false, false, false},
        {"other/u", false, false, false},
        {"", false, false, false},
    };
    for (const Case& c : cases) {
        const auto path = DatabasePath::Parse(c.path);
        // The path is included in each message because a failure inside the loop would not show
        // which row it was.
        ASSERT_EQ(path.has_value(), c.valid) << c.path;
        if (!path) continue;
        EXPECT_EQ(path->MayRead("u"), c.uReads) << c.path;
        EXPECT_EQ(path->MayWrite("u"), c.uWrites) << c.path;
    }
    EXPECT_EQ(DatabasePath::Parse("leaderboard_song/12/u")->SongID, 12);
}

// Each refusal changes one thing against the accepted call: the time, the kind, the secret or the
// claims.
TEST(TokenSignerTest, RefusesShortSecretsAndChecksKindAndExpiry) {
    EXPECT_THROW(TokenSigner(std::string(31, 'x')), std::invalid_argument);
    const TokenSigner signer(std::string(32, 'x'));
    const std::string token = signer.Issue(TokenSigner::Kind::Session, "42", 1000);
    // The expiry is exclusive: a token issued until 1000 is good at 999 and refused at 1000.
    const auto claims = signer.Verify(token, TokenSigner::Kind::Session, 999);
    ASSERT_TRUE(claims.has_value());
    EXPECT_EQ(claims->UserID, "42");
    EXPECT_FALSE(signer.Verify(token, TokenSigner::Kind::Session, 1000));
    EXPECT_FALSE(signer.Verify(token, TokenSigner::Kind::Social, 999));
    EXPECT_FALSE(TokenSigner(std::string(33, 'x')).Verify(token, TokenSigner::Kind::Session, 999));
    // A token whose claims were changed (another user) under the old signature.
    const std::string other = signer.Issue(TokenSigner::Kind::Session, "43", 1000);
    // Joins the claims for "43" to the part after the dot from the token for "42". Both halves
    // come from the same signer and are well formed, so only the mismatch between them can cause
    // the refusal.
    const std::string forged = other.substr(0, other.find('.')) + token.substr(token.find('.'));
    EXPECT_FALSE(signer.Verify(forged, TokenSigner::Kind::Session, 999));
}

TEST(RateLimiterTest, ABurstThenTheRate) {
    // Two requests a second with a burst of three. At t0 three pass and the fourth is refused; 500
    // milliseconds later 0.5 x 2 = 1 request has been regained, so one passes and the next does
    // not.
    RateLimiter limiter(2, 3);
    // Times are passed in, so the test needs no sleeping and gives the same result on a slow
    // machine.
    const auto t0 = RateLimiter::Clock::time_point{} + std::chrono::hours(1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("a", t0));
    EXPECT_FALSE(limiter.Allow("a", t0));
    // Keys are counted separately: "b" still has its burst after "a" has used its own up.
    EXPECT_TRUE(limiter.Allow("b", t0));
    EXPECT_TRUE(limiter.Allow("a", t0 + std::chrono::milliseconds(500)));
    EXPECT_FALSE(limiter.Allow("a", t0 + std::chrono::milliseconds(500)));
    // Zeros do not mean that nothing is allowed: the request passes.
    EXPECT_TRUE(RateLimiter(0, 0).Allow("a", t0));
}

// The list maps a song's ID to a name, and the chart is looked up under that name in Music. The
// second constructor argument, 999 here, is the answer when that chain breaks.
TEST(SongScoreCeilingTest, FromTheChartWhenTheStorageHoldsTheSong) {
    namespace fs = std::filesystem;
    const fs::path folder = Quillfen::Platform::DataFolder::Path() / "songs";
    fs::create_directories(folder / "Music");
    std::ofstream(folder / "ListSongServers.json")
        << R"({"Version":1,"ListSong":[{"ID":4,"SongNameDownload":"four"},{"ID":5,"SongNameDownload":"broken"}]})";
    // Three notes, one of them a colour switch (NoteID 5), which scores nothing.
    std::ofstream(folder / "Music" / "four.json")
        << R"({"SongName":"four","DurationNote":1,"eventList":[{"NoteID":1,"StartTime":1},{"NoteID":5,"StartTime":2},{"NoteID":4,"StartTime":3}]})";
    // Song 5 is in the list, but its chart is cut off after the first brace, which must lead to
    // the fallback and not to an exception.
    std::ofstream(folder / "Music" / "broken.json") << "{";
    SongScoreCeiling ceiling(folder, 999, 10);
    // Differs from 999, which shows that the chart was found and counted.
    EXPECT_EQ(ceiling.For(4), 40);
    EXPECT_EQ(ceiling.For(5), 999);  // no usable chart
    EXPECT_EQ(ceiling.For(6), 999);  // not in the storage
    // Without a storage folder even song 4, which has a good chart above, gets the fallback.
    EXPECT_EQ(SongScoreCeiling(std::nullopt, 999, 10).For(4), 999);
}

}  // namespace
