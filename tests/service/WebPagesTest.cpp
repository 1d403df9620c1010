// The public pages and the player's sign-in, over both engines.
#include <gtest/gtest.h>

#include <regex>

#include "platform/storage/DataFolder.h"
#include "service/AvatarPicture.h"
#include "service/WebFixture.h"
#include "service/web/WebSite.h"

namespace QuillfenTest {
namespace {

// Every text of the page between `open` and the next '<', in order.
std::vector<std::string> Cells(const std::string& html, const std::string& open) {
    // Matches are found in page order, so front() and back() in the tests are the top and bottom
    // rows of the board.
    std::vector<std::string> cells;
    for (std::size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
        const std::size_t start = at + open.size();
        // The text ends at the first '<' of any tag, so a cell with nested markup gives only what
        // stands before it. If no '<' follows, npos - start is still larger than what is left and
        // substr takes the rest of the page.
        cells.push_back(html.substr(start, html.find('<', start) - start));
    }
    return cells;
}

// The whole opening tag is matched, so a cell with one more class or attribute would not be
// counted.
std::vector<std::string> Ranks(const std::string& html) {
    return Cells(html, "<td class=\"rank\">");
}

std::vector<std::string> Scores(const std::string& html) {
    return Cells(html, "<td class=\"num score\">");
}

class WebPagesTest : public WebFixture {};

// Sixty scores make pages of 25, 25 and 10 rows. The test reads the first and last page, then asks
// for pages beyond the end, pages that are no page number, and songs without scores.
TEST_P(WebPagesTest, ASongsBoardComesAPageAtATimeInRankOrder) {
    StartService();
    // Player i scores 1000 + 10 * i, so the order stored is the reverse of the board's. Rank r
    // holds 1600 - 10 * r: rank 1 has 1,590, rank 25 has 1,350 and rank 60 has 1,000.
    for (int i = 0; i < 60; ++i) StoreScore(4, "u" + std::to_string(i), 1000 + i * 10, "P" + std::to_string(i));
    // This score would lead the board if songs were mixed, so its absence below shows that only
    // song 4's scores are listed.
    StoreScore(5, "other", 999999, "Other song");

    const Page first = Fetch("/song/4");
    ASSERT_EQ(first.status, 200);
    EXPECT_TRUE(first.Header("Content-Type").starts_with("text/html"));
    const std::vector<std::string> ranks = Ranks(first.body);
    // The size is asserted, not just expected, because front() and back() of an empty vector are
    // undefined.
    ASSERT_EQ(ranks.size(), 25u);
    EXPECT_EQ(ranks.front(), "1");
    EXPECT_EQ(ranks.back(), "25");
    EXPECT_EQ(Scores(first.body).front(), "1,590");
    EXPECT_EQ(Scores(first.body).back(), "1,350");
    EXPECT_NE(first.body.find("60 players"), std::string::npos);
    EXPECT_NE(first.body.find("Page 1 of 3"), std::string::npos);
    EXPECT_NE(first.body.find("href=\"/song/4?page=2\">Next"), std::string::npos);
    EXPECT_EQ(first.body.find("Other song"), std::string::npos);

    const Page last = Fetch("/song/4?page=3");
    EXPECT_EQ(Ranks(last.body), (std::vector<std::string>{"51", "52", "53", "54", "55", "56", "57", "58", "59", "60"}));
    EXPECT_EQ(Scores(last.body).back(), "1,000");
    EXPECT_NE(last.body.find("href=\"/song/4?page=2\">"), std::string::npos);
    // Past the end: the last page.
    EXPECT_EQ(Ranks(Fetch("/song/4?page=99").body).front(), "51");
    // A song nobody played is an empty board, not an error.
    const Page empty = Fetch("/song/77");
    EXPECT_EQ(empty.status, 200);
    EXPECT_NE(empty.body.find("Nobody has played this song yet."), std::string::npos);
    // A number past the end falls back to the last page, but zero, a negative number and a word
    // are refused with 400. The refusal is still an HTML page, as the visitor reads it in a
    // browser.
    for (const char* bad : {"/song/4?page=0", "/song/4?page=-2", "/song/4?page=two"}) {
        const Page p = Fetch(bad);
        EXPECT_EQ(p.status, 400) << bad;
        EXPECT_TRUE(p.Header("Content-Type").starts_with("text/html")) << bad;
    }
    // A path that names no song is 404, unlike a bad page number of a real song, which is 400.
    const Page notSong = Fetch("/song/abc");
    EXPECT_EQ(notSong.status, 404);
    EXPECT_TRUE(notSong.Header("Content-Type").starts_with("text/html"));
}

// The board has 41 rows, so the player's rank 31 lies on page 2, which starts at rank 26. Page 1
// must then only point to that place, and page 2 must mark the row.
TEST_P(WebPagesTest, TheSignedInPlayersOwnRowIsMarked) {
    StartService();
    const std::string me = CreateAccount("carla");
    for (int i = 0; i < 40; ++i) StoreScore(2, "z" + std::to_string(i), 5000 - i * 10, "Z");
    StoreScore(2, me, 4705, "Carla");  // 31st: thirty score higher
    const std::string cookie = SignInPlayer("carla");

    const Page anonymous = Fetch("/song/2?page=2");
    // The closing quote is left out of the search, so a class list that merely starts with "own"
    // would be found too.
    EXPECT_EQ(anonymous.body.find("class=\"own"), std::string::npos);
    // The way back is percent-encoded (%2F is '/', %3F is '?', %3D is '='), so the board's own
    // query stays inside the one value of back.
    EXPECT_NE(anonymous.body.find("href=\"/signin?back=%2Fsong%2F2%3Fpage%3D2\""), std::string::npos);

    const Page first = Fetch("/song/2", cookie);
    EXPECT_EQ(first.body.find("class=\"own"), std::string::npos);
    EXPECT_NE(first.body.find("You are <b>#31</b>"), std::string::npos);
    EXPECT_NE(first.body.find("href=\"/song/2?page=2\">Show my place"), std::string::npos);
    EXPECT_NE(first.body.find("Signed in as <b>carla</b>"), std::string::npos);

    const Page mine = Fetch("/song/2?page=2", cookie);
    // The position serves twice: cutting the page here makes the player's row the first one that
    // Ranks and Scores see, and the last check searches on from just past this match for a second
    // marked row.
    const std::size_t own = mine.body.find("<tr class=\"own\">");
    ASSERT_NE(own, std::string::npos);
    EXPECT_EQ(Ranks(mine.body.substr(own)).front(), "31");
    EXPECT_EQ(Scores(mine.body.substr(own)).front(), "4,705");
    EXPECT_NE(mine.body.find("<span class=\"you\">you</span>"), std::string::npos);
    // Only one row is the player's.
    EXPECT_EQ(mine.body.find("class=\"own", own + 10), std::string::npos);
}

TEST_P(WebPagesTest, TheHomeListsTheCataloguesSongsAndOthersWithPlayersAndTopScore) {
    // The options are set before StartService so that the service starts with the catalogue of the
    // source tree.
    m_options.SongsFolder = QF_SOURCE_DIR "/resources";
    StartService();
    // Song 1 gets two players with Ben on top, while song 42 has a score but no catalogue entry
    // and must appear under its number.
    StoreScore(1, "a", 700, "Ana");
    StoreScore(1, "b", 900, "Ben");
    StoreScore(42, "a", 50, "Ana");
    const Page home = Fetch("/");
    ASSERT_EQ(home.status, 200);
    // The catalogue's first song with its author, then a song only the store knows.
    const std::size_t neon = home.body.find("<h2>Neon Drive</h2><p class=\"author\">Velvet Ohm</p>");
    const std::size_t unknown = home.body.find("<h2>Song 42</h2>");
    ASSERT_NE(neon, std::string::npos);
    ASSERT_NE(unknown, std::string::npos);
    EXPECT_LT(neon, unknown);
    // The search starts at the Neon Drive heading, so figures standing before it cannot satisfy
    // the check. The bytes C2 B7 are the UTF-8 middle dot between score and name.
    EXPECT_NE(home.body.find("<dd class=\"players\">2</dd><dt>Top score</dt><dd class=\"top\">900 \xC2\xB7 Ben</dd>", neon),
              std::string::npos);
    EXPECT_NE(home.body.find("<dd class=\"players\">0</dd>"), std::string::npos);  // songs nobody played
    EXPECT_NE(Fetch("/song/1").body.find("<h1>Neon Drive</h1>"), std::string::npos);
}

// The account name "dmitri" finds the page, the name sent with the scores, "Dima", is its heading,
// and the account's id addresses the avatar.
TEST_P(WebPagesTest, APlayersPageListsTheirBestScoresWithTheirPlaces) {
    StartService();
    const std::string id = CreateAccount("dmitri");
    StoreScore(1, id, 300, "Dima");
    // The rival's 400 beats 300 and puts the player second of two on song 1. Song 3 has no rival,
    // hence first of one.
    StoreScore(1, "x", 400, "X");
    StoreScore(3, id, 999, "Dima");
    const Page page = Fetch("/player/dmitri");
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<h1>Dima</h1><p class=\"sub\">@dmitri \xC2\xB7 2 songs played"), std::string::npos);
    // The better score comes first, although it was stored last.
    EXPECT_EQ(Scores(page.body), (std::vector<std::string>{"999", "300"}));
    EXPECT_NE(page.body.find("#1 of 1"), std::string::npos);
    EXPECT_NE(page.body.find("#2 of 2"), std::string::npos);
    EXPECT_NE(page.body.find("src=\"/avatar/" + id + ".png?size=176\""), std::string::npos);
    // A row of the song's board links to the page by account name.
    EXPECT_NE(Fetch("/song/1").body.find("<a href=\"/player/dmitri\">Dima</a>"), std::string::npos);
    const Page nobody = Fetch("/player/nobody");
    EXPECT_EQ(nobody.status, 404);
    EXPECT_NE(nobody.body.find("There is no player of that name."), std::string::npos);
}

// Names reach the pages by two ways, through stored scores and through an analytics event that the
// dashboard shows. On each page the text must arrive escaped, whichever way it came.
TEST_P(WebPagesTest, AHostileNameIsTextOnEveryPage) {
    StartService();
    const std::string hostile = "<script>alert(1)</script>";
    const std::string shown = "&lt;script&gt;alert(1)&lt;/script&gt;";
    const std::string id = CreateAccount("mallory");
    // With 500 against 100 this player is also the song's top score, which brings the name onto
    // the home page as well as the board.
    StoreScore(1, id, 500, hostile);
    // The leading quote and bracket would end an attribute and its tag if they were written out as
    // they are.
    StoreScore(1, "q", 100, "'><img src=x onerror=alert(2)>");
    // The name is spliced between two raw strings. It holds no quote and no backslash, so the JSON
    // around it stays valid.
    ASSERT_EQ(Post("/analytics/batch", R"({"events":[{"id":"e1","name":"song_start","params":{"song_name":")" + hostile +
                                           R"("},"time":1766000000000,"session":"s","user":""}]})")
                  .status,
              200);
    const std::string operatorCookie = SignInOperator();
    const std::pair<std::string, std::string> pages[] = {
        {"/", ""}, {"/song/1", ""}, {"/player/mallory", ""}, {"/dashboard", operatorCookie}};
    for (const auto& [path, cookie] : pages) {
        const Page page = Fetch(path, cookie);
        ASSERT_EQ(page.status, 200) << path;
        EXPECT_EQ(page.body.find(hostile), std::string::npos) << path;
        EXPECT_EQ(page.body.find("<img src=x"), std::string::npos) << path;
        // The escaped form must be present. Without this check, a page that left the name out
        // would pass the two checks above.
        EXPECT_NE(page.body.find(shown), std::string::npos) << path;
    }
}

// Each refused attempt gets one thing wrong and keeps the rest right, so its status shows which
// rule refused it: 401 for the password, 403 for the token, its cookie or the origin.
TEST_P(WebPagesTest, TheSignInTakesOnlyTheRightPasswordFromItsOwnForm) {
    StartService();
    CreateAccount("erin");
    const Page form = Fetch("/signin?back=/song/3");
    ASSERT_EQ(form.status, 200);
    // The form's token counts only together with the cookie set by the same answer, so both are
    // kept for the submissions below.
    const std::string nonce = "qf_form=" + form.CookieValue("qf_form");
    EXPECT_NE(form.SetCookie("qf_form").find("HttpOnly"), std::string::npos);
    const std::string csrf = form.Hidden("csrf");
    ASSERT_FALSE(csrf.empty());
    EXPECT_EQ(form.Hidden("back"), "/song/3");

    // The token and cookie are right here, so only the password can be the cause. No player cookie
    // may come with the refusal.
    const Page wrong = Submit("/signin", {{"name", "erin"}, {"password", "not it at all"}, {"csrf", csrf}}, nonce);
    EXPECT_EQ(wrong.status, 401);
    EXPECT_TRUE(wrong.SetCookie("qf_player").empty());
    EXPECT_NE(wrong.body.find("Wrong name or password."), std::string::npos);
    const Page noToken = Submit("/signin", {{"name", "erin"}, {"password", "long enough pw"}}, nonce);
    EXPECT_EQ(noToken.status, 403);
    EXPECT_TRUE(noToken.SetCookie("qf_player").empty());
    // The token is genuine and the password right, but the cookie is not the one the token was
    // made for.
    const Page otherNonce =
        Submit("/signin", {{"name", "erin"}, {"password", "long enough pw"}, {"csrf", csrf}}, "qf_form=" + std::string(32, 'a'));
    EXPECT_EQ(otherNonce.status, 403);
    const Page elsewhere = Submit("/signin", {{"name", "erin"}, {"password", "long enough pw"}, {"csrf", csrf}}, nonce,
                                  {{"Origin", "http://evil.example"}});
    EXPECT_EQ(elsewhere.status, 403);

    // The same token and cookie still serve after the refusals. A browser reads a path that starts
    // with "//" as another host, so the redirect goes to "/" instead.
    const Page good = Submit("/signin", {{"name", "erin"}, {"password", "long enough pw"}, {"csrf", csrf}, {"back", "//evil.example"}}, nonce);
    EXPECT_EQ(good.status, 303);
    EXPECT_EQ(good.Header("Location"), "/");
    const std::string cookie = good.SetCookie("qf_player");
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(cookie.find("SameSite=Lax"), std::string::npos);
    // Only name and value are sent back, as a browser does. Attributes such as HttpOnly belong to
    // Set-Cookie alone.
    const std::string signedIn = "qf_player=" + good.CookieValue("qf_player");
    // The web sign-in is no key to the game's API.
    EXPECT_EQ(Get("/db/leaderboard_song/1", good.CookieValue("qf_player")).status, 401);

    // Signing out takes the form's token too.
    EXPECT_EQ(Submit("/signout", {}, signedIn).status, 403);
    // The token for signing out is taken from a page fetched while signed in, since the one from
    // the sign-in form belonged to another cookie.
    const Page home = Fetch("/", signedIn);
    const Page out = Submit("/signout", {{"csrf", home.Hidden("csrf")}}, signedIn);
    EXPECT_EQ(out.status, 303);
    // Max-Age=0 tells the browser to drop the cookie at once.
    EXPECT_NE(out.SetCookie("qf_player").find("Max-Age=0"), std::string::npos);
}

TEST_P(WebPagesTest, NoAnswerHoldsAHashATokenOrAnotherPlayersRecord) {
    StartService();
    const std::string a = CreateAccount("anya");
    CreateAccount("boris");
    StoreScore(1, a, 100, "Anya");
    // The note is a marker that occurs nowhere else, so finding it in an answer means that the
    // private record was given out.
    ASSERT_EQ(Put("/db/user_database/" + a, R"({"Coins":5,"note":"anya-private-note"})", Session(a)).status, 200);
    const auto account = m_service->Store().FindAccountByName("anya");
    ASSERT_TRUE(account.has_value());
    const std::string borisCookie = SignInPlayer("boris");
    const std::string anyaCookie = SignInPlayer("anya");
    const std::string operatorCookie = SignInOperator();
    // Everything up to '=' is cut from the cookies, because a token printed without its cookie
    // name must be found as well.
    const std::vector<std::string> secrets{account->HashHex, account->SaltHex, "anya-private-note",
                                           anyaCookie.substr(anyaCookie.find('=') + 1),
                                           borisCookie.substr(borisCookie.find('=') + 1),
                                           operatorCookie.substr(operatorCookie.find('=') + 1)};
    // Pages are asked for as the player, as someone else, as the operator and signed out. Even
    // Anya's own page must not show her the note or her token.
    const std::pair<std::string, std::string> asked[] = {
        {"/", borisCookie},           {"/song/1", borisCookie},          {"/player/anya", borisCookie},
        {"/player/anya", anyaCookie}, {"/player/boris", borisCookie},   {"/dashboard", operatorCookie},
        {"/dashboard/data.json", operatorCookie}, {"/signin", ""}, {"/dashboard/login", ""}};
    for (const auto& [path, cookie] : asked) {
        const Page page = Fetch(path, cookie);
        EXPECT_EQ(page.status, 200) << path;
        // An empty secret would be found at position 0 and fail the check, so a value that was
        // never filled in cannot pass unnoticed.
        for (const std::string& secret : secrets) EXPECT_EQ(page.body.find(secret), std::string::npos) << path;
    }
    // The API as another player.
    const Answer record = Get("/db/user_database/" + a, Session("2"));
    EXPECT_EQ(record.status, 403);
    EXPECT_EQ(record.body.find("anya-private-note"), std::string::npos);
    const Answer board = Get("/db/leaderboard_song/1?orderBy=%22Score%22&limitToLast=20", Session("2"));
    for (const std::string& secret : secrets) EXPECT_EQ(board.body.find(secret), std::string::npos);
}

TEST_P(WebPagesTest, EveryAnswerCarriesTheSecurityPolicy) {
    StartService();
    // The list mixes pages, static files, a picture, service answers and paths that do not exist,
    // because the headers must be on errors as well.
    for (const char* path : {"/", "/song/1", "/player/none", "/signin", "/dashboard/login", "/static/site.css",
                             "/static/dashboard.js", "/static/chart.js", "/avatar/7.png", "/health", "/config",
                             "/no/such/thing", "/song/x"}) {
        const Page page = Fetch(path);
        EXPECT_NE(page.status, 0) << path;
        EXPECT_EQ(page.Header("Content-Security-Policy"), Quillfen::Service::WebSite::SecurityPolicy) << path;
        EXPECT_EQ(page.Header("X-Content-Type-Options"), "nosniff") << path;
        EXPECT_EQ(page.Header("X-Frame-Options"), "DENY") << path;
    }
    // The loop only compares the header with the constant, so loosening the constant would go
    // unseen there. This line pins the part that lets scripts come from the site's own files and
    // nowhere else.
    EXPECT_NE(std::string(Quillfen::Service::WebSite::SecurityPolicy).find("script-src 'self';"), std::string::npos);
    // No page holds a script of its own: only files of the site are loaded.
    const Page home = Fetch("/");
    EXPECT_EQ(home.body.find("<script>"), std::string::npos);
    EXPECT_EQ(home.body.find(" style="), std::string::npos);
}

TEST_P(WebPagesTest, PagesAreHeldToTheRequestLimitAsTheApiIs) {
    // At 0.01 requests a second the next one is earned only after 100 seconds, so the burst of
    // three is all that the test can spend.
    m_options.RatePerSecond = 0.01;
    m_options.RateBurst = 3;
    StartService();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Fetch("/song/1").status, 200) << i;
    // The fourth request is refused although it asks for another path. Pages, the operator's
    // sign-in and the API all draw on one allowance.
    const Page limited = Fetch("/");
    EXPECT_EQ(limited.status, 429);
    EXPECT_TRUE(limited.Header("Content-Type").starts_with("text/html"));
    EXPECT_EQ(limited.Header("Retry-After"), "1");
    EXPECT_EQ(Fetch("/dashboard/login").status, 429);
    EXPECT_EQ(Get("/health").status, 429);
}

TEST_P(WebPagesTest, AnAvatarIsThePlayersOwnPicture) {
    StartService();
    const Page png = Fetch("/avatar/17.png?size=64");
    ASSERT_EQ(png.status, 200);
    EXPECT_EQ(png.Header("Content-Type"), "image/png");
    // The expected bytes are made here from the same id and size, so the test relies on the
    // picture and its encoding being the same on every run.
    const auto expected = Quillfen::Service::AvatarPicture::Generate("17", 64).EncodePng();
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(png.body, std::string(expected->begin(), expected->end()));
    EXPECT_NE(Fetch("/avatar/18.png?size=64").body, png.body);
    // Sizes that are too small, too large or not a number are refused with 400, while an id with a
    // dot in it, below, is no avatar at all and gives 404.
    for (const char* bad : {"/avatar/17.png?size=8", "/avatar/17.png?size=9999", "/avatar/17.png?size=x"})
        EXPECT_EQ(Fetch(bad).status, 400) << bad;
    EXPECT_EQ(Fetch("/avatar/a.b.png").status, 404);
}

// Each TEST_P above runs once for each of these values, so a rule that holds on only one engine
// fails under the other's name.
INSTANTIATE_TEST_SUITE_P(Engines, WebPagesTest, ::testing::Values("sqlite", "redis"));

}  // namespace
}  // namespace QuillfenTest
