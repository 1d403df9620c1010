// The web pages in a real browser: headless Chromium against the service on loopback, pages at
// a phone's and a desktop's size (screenshots in build/.../web-screenshots), forms filled and
// sent as a person would.
#include <gtest/gtest.h>

#include <thread>

#include "service/HeadlessBrowser.h"
#include "service/WebFixture.h"

namespace QuillfenTest {
namespace {

// Used as a player's name and as a song's name. It holds no quote or backslash, so it can be
// placed in JSON text as it stands.
const std::string kHostile = "<script>alert(1)</script>";
// The screenshots go beside the folder of the binaries, not into it.
const std::filesystem::path kShots = std::filesystem::path(QF_BIN_DIR).parent_path() / "web-screenshots";
// Width and height in pixels, the phone first.
constexpr std::pair<int, int> kSizes[] = {{390, 844}, {1440, 900}};

// Gives each test a browser next to the service of WebFixture. A test sets its options, calls
// StartService, fills the store and only then opens pages.
class BrowserTest : public WebFixture {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so without a browser neither the fixture's own setup nor
        // the test body runs.
        if (HeadlessBrowser::Executable().empty())
            GTEST_SKIP() << "chromium is not installed (scripts/install-deps installs it): browser tests skipped";
        WebFixture::SetUp();
        // Set after the base setup and before a test calls StartService, so that the service
        // starts with the real song folder.
        m_options.SongsFolder = QF_SOURCE_DIR "/resources";
    }
    // Needs a started service, as the port is read from it. The host is spelled as an address on
    // purpose: the test with a second site relies on localhost being a different host to the
    // browser.
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_service->Port()) + path; }
    void Open(HeadlessBrowser& browser) {
        ASSERT_TRUE(browser.Start()) << browser.Error();
    }
    // Every size: load the page, run the checks, keep a screenshot.
    template <class Checks>
    void AtEverySize(HeadlessBrowser& browser, const std::string& path, const std::string& shot, Checks checks) {
        // The window is resized before the page is loaded, so the page is laid out for that size
        // from the start. The function has to return void because the ASSERT macros leave it with
        // a plain return.
        for (const auto& [w, h] : kSizes) {
            // Puts the path and the size into each failure message, including those raised inside
            // the checks.
            SCOPED_TRACE(path + " at " + std::to_string(w) + "x" + std::to_string(h));
            ASSERT_TRUE(browser.Resize(w, h)) << browser.Error();
            ASSERT_TRUE(browser.Navigate(Url(path))) << browser.Error();
            checks();
            // Nothing sticks out sideways: the page fits the window.
            EXPECT_EQ(browser.Text("String(document.documentElement.scrollWidth <= window.innerWidth)"), "true");
            const std::string name = shot + "-" + std::to_string(w) + "x" + std::to_string(h);
            // Two pictures for each size: what the window shows, and the whole page under a name
            // ending in -whole.
            ASSERT_TRUE(browser.Screenshot(kShots / (name + ".png"))) << browser.Error();
            ASSERT_TRUE(browser.Screenshot(kShots / (name + "-whole.png"), true)) << browser.Error();
        }
    }
};

// The hostile name is in the page as text, and no script but the site's own is.
void ExpectHostileAsText(HeadlessBrowser& browser, const char* scripts) {
    // Were the name parsed as markup, its text would be missing from innerText, the script count
    // would go up and the alert would open a dialog. Each check catches one of these. The literal
    // repeats kHostile and has to change together with it.
    EXPECT_EQ(browser.Text("String(document.body.innerText.includes(" + std::string("'<script>alert(1)</script>'") + "))"), "true");
    // The expected number of script elements comes from the caller as text: "0" on the public
    // pages, "2" on the dashboard.
    EXPECT_EQ(browser.Text("String(document.scripts.length)"), scripts);
    EXPECT_EQ(browser.DialogsOpened(), 0);
}

TEST_P(BrowserTest, PublicPagesShowTheBoardsAtAPhonesAndADesktopsSize) {
    StartService();
    const std::string carla = CreateAccount("carla");
    const std::string mallory = CreateAccount("mallory");
    // 998 players and the two accounts below make 1,000 on song 1, or 40 full pages of 25. The
    // scores run from 100 to at most 9099 and do not repeat, as 7919 and 9000 share no factor; i =
    // 2 gives 100 + 6838 = 6938. The 9,500 below therefore stays on top.
    for (int i = 0; i < 998; ++i) StoreScore(1, "fill" + std::to_string(i), 100 + (i * 7919) % 9000, "Player " + std::to_string(i));
    StoreScore(1, mallory, 9500, kHostile);
    StoreScore(1, carla, 4321, "Carla");
    StoreScore(2, mallory, 700, kHostile);
    StoreScore(2, carla, 800, "Carla");
    // The store counts ranks from 0 and the pages from 1. Asking the store saves working out how
    // many generated scores beat 4321.
    const std::size_t carlaRank = *m_service->Store().ScoreRank(1, carla) + 1;
    // Rank 25 is still on page 1 and rank 26 opens page 2, hence the subtraction before the
    // division.
    const std::size_t carlaPage = (carlaRank - 1) / 25 + 1;

    HeadlessBrowser browser;
    Open(browser);
    // Signing in through the form brings the player back to the song.
    ASSERT_TRUE(browser.Navigate(Url("/signin?back=/song/1"))) << browser.Error();
    // Submitting the form loads a new page, so the script and the wait for that load belong in one
    // call. The typed password has to be the one CreateAccount gives its accounts.
    ASSERT_TRUE(browser.RunAndWaitForLoad(
        "document.querySelector('input[name=name]').value = 'carla';"
        "document.querySelector('input[name=password]').value = 'long enough pw';"
        "document.querySelector('form.stack').submit();"))
        << browser.Error();
    // The sign-in stays in this browser for the rest of the test; the place line and the
    // highlighted row further down depend on it.
    EXPECT_EQ(browser.Text("location.pathname"), "/song/1");
    EXPECT_EQ(browser.Text("document.querySelector('nav .who b').textContent"), "carla");

    AtEverySize(browser, "/", "home", [&] {
        EXPECT_EQ(browser.Text("String(document.querySelectorAll('ul.songs > li').length)"), "8");
        // querySelector takes the first match, so this and the next line read the first song of
        // the list, the one with 1,000 players.
        EXPECT_EQ(browser.Text("document.querySelector('ul.songs .players').textContent"), "1,000");
        EXPECT_EQ(browser.Text("document.querySelector('ul.songs .top').textContent"), "9,500 \u00b7 " + kHostile);
        ExpectHostileAsText(browser, "0");
    });
    AtEverySize(browser, "/song/1", "song", [&] {
        EXPECT_EQ(browser.Text("String(document.querySelectorAll('table.board tbody tr').length)"), "25");
        EXPECT_EQ(browser.Text("document.querySelector('table.board tbody tr td.rank').textContent"), "1");
        // Only the first text node of the span is compared, which leaves out anything that follows
        // the name inside it.
        EXPECT_EQ(browser.Text("document.querySelector('table.board tbody tr .player span').firstChild.textContent"), kHostile);
        EXPECT_EQ(browser.Text("document.querySelector('.pager .pages').textContent"), "Page 1 of 40");
        EXPECT_EQ(browser.Text("document.querySelector('.place b').textContent"), "#" + std::to_string(carlaRank));
        // The first avatar arrives (it may still be on its way at the load event).
        EXPECT_EQ(browser.Text("new Promise(done => { const i = document.images[0];"
                               "  if (i.complete && i.naturalWidth) done(String(i.naturalWidth));"
                               "  else i.addEventListener('load', () => done(String(i.naturalWidth))); })"),
                  "72");
        ExpectHostileAsText(browser, "0");
    });
    // The page worked out from the rank must hold the player's own row, marked exactly once.
    AtEverySize(browser, "/song/1?page=" + std::to_string(carlaPage), "song-own", [&] {
        EXPECT_EQ(browser.Text("document.querySelector('tr.own td.rank').textContent"), std::to_string(carlaRank));
        EXPECT_EQ(browser.Text("document.querySelector('tr.own td.score').textContent"), "4,321");
        EXPECT_EQ(browser.Text("String(document.querySelectorAll('tr.own').length)"), "1");
    });
    // The last page by the pager's own links.
    ASSERT_TRUE(browser.Navigate(Url("/song/1?page=39"))) << browser.Error();
    // Page 39 leads to page 40. Since 1,000 divides evenly by 25, the last page is full and ends
    // with rank 1,000.
    ASSERT_TRUE(browser.RunAndWaitForLoad("document.querySelector('a[rel=next]').click()")) << browser.Error();
    EXPECT_EQ(browser.Text("String(document.querySelectorAll('table.board tbody tr').length)"), "25");
    EXPECT_EQ(browser.Text("Array.from(document.querySelectorAll('td.rank')).pop().textContent"), "1,000");
    // querySelector gives null when nothing matches, and String() turns that into "null": the last
    // page has no next link.
    EXPECT_EQ(browser.Text("String(document.querySelector('.pager a[rel=next]'))"), "null");
    AtEverySize(browser, "/player/mallory", "player", [&] {
        EXPECT_EQ(browser.Text("document.querySelector('h1').textContent"), kHostile);
        // Mallory has a score on two songs, and the 9,500 from song 1 is listed first.
        EXPECT_EQ(browser.Text("String(document.querySelectorAll('table.bests tbody tr').length)"), "2");
        EXPECT_EQ(browser.Text("document.querySelector('table.bests tbody tr td.score').textContent"), "9,500");
        ExpectHostileAsText(browser, "0");
    });
}

TEST_P(BrowserTest, TheDashboardOpensWithThePasswordAndDrawsItsPlots) {
    // Three settings, matched by the three rows of the config table at the end.
    m_options.ConfigText = R"({"InterstitialTimeShow":60,"RewardedCoin":25,"ListSongFree":[1,2,3]})";
    StartService();
    std::string events;
    int id = 0;
    // Appends one event to the batch text. The id grows with each call, so it keeps the events
    // apart and is also the total the page must show. The params are JSON already and go in
    // unquoted.
    auto add = [&](const std::string& name, const std::string& params, long long time, const std::string& session) {
        if (!events.empty()) events += ",";
        events += R"({"id":"e)" + std::to_string(++id) + R"(","name":")" + name + R"(","params":)" + params +
                  R"(,"time":)" + std::to_string(time) + R"(,"session":")" + session + R"(","user":""})";
    };
    const char* songs[] = {"neon_drive", "pixel_quest", "circuit_runner"};
    const char* countries[] = {"VN", "US", "DE", "BR", "global"};
    // 24 sessions over six days and five places. They play one, two or three songs in turn, 48
    // plays in all, so there are 24 location events and 96 song events: 120 together.
    for (int s = 0; s < 24; ++s) {
        const long long start = 1766620800000LL + (s % 6) * 86400000LL + s * 600000LL;
        const std::string session = "session" + std::to_string(s);
        add("user_location_detected", R"({"index":")" + std::string(countries[s % 5]) + "\"}", start, session);
        for (int p = 0; p < 1 + s % 3; ++p) {
            // Only sessions with three plays reach p == 2 and add the fourth song. Sessions 2, 8,
            // 14 and 20 are among them and even, so that song also gets failures and with them a
            // plot of its own.
            const std::string song = p == 2 ? kHostile : songs[(s + p) % 3];
            // The gaps grow with s % 4 so that session lengths differ: session 0 ends after 130
            // seconds, session 11 after 19 minutes.
            const long long t = start + (p + 1) * 90000LL * (1 + s % 4);
            add("song_start", R"({"song_name":")" + song + R"(","song_order":0})", t, session);
            if (s % 2 == 0)
                add("song_fail", R"({"song_name":")" + song + R"(","song_progress":)" + std::to_string((s * 37 + p * 11) % 100) + "}",
                    t + 40000, session);
            else
                add("song_completed", R"({"song_name":")" + song + "\"}", t + 60000, session);
        }
    }
    ASSERT_EQ(Post("/analytics/batch", R"({"events":[)" + events + "]}").status, 200);

    HeadlessBrowser browser;
    Open(browser);
    // Without a sign-in the dashboard address leads to the login page, and a wrong password stays
    // there with a message.
    ASSERT_TRUE(browser.Navigate(Url("/dashboard"))) << browser.Error();
    EXPECT_EQ(browser.Text("location.pathname"), "/dashboard/login");
    const std::string submit = "document.querySelector('form.stack').submit();";
    ASSERT_TRUE(browser.RunAndWaitForLoad("document.querySelector('input[name=password]').value = 'guess';" + submit))
        << browser.Error();
    EXPECT_EQ(browser.Text("location.pathname"), "/dashboard/login");
    EXPECT_EQ(browser.Text("document.querySelector('.error').textContent"), "Wrong password.");
    // The password is placed between double quotes in the script, so it must hold no double quote
    // or backslash.
    ASSERT_TRUE(browser.RunAndWaitForLoad("document.querySelector('input[name=password]').value = " +
                                          std::string("\"") + kOperatorPassword + "\";" + submit))
        << browser.Error();
    EXPECT_EQ(browser.Text("location.pathname"), "/dashboard");

    AtEverySize(browser, "/dashboard", "dashboard", [&] {
        // Every plot's canvas holds a drawing: pixels counted here, and by the page itself.
        const std::string painted = browser.Text(
            "Array.from(document.querySelectorAll('canvas')).map(c => {"
            "  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data; let n = 0;"
            "  for (let i = 3; i < d.length; i += 4) if (d[i]) n++;"
            "  return c.id + ':' + (n > 500 && Number(c.dataset.painted) > 500 ? 'drawn' : 'empty ' + n); }).join(' ')");
        // The canvases come in document order, so the expected text has to name the plots in the
        // order the page shows them.
        std::string expected = "plot-days:drawn plot-songs:drawn";
        // The songs in the page's order (by name): the hostile one first; each of them failed.
        for (int i = 0; i < 4; ++i) expected += " plot-fail-" + std::to_string(i) + ":drawn";
        expected += " plot-sessions:drawn plot-locations:drawn";
        EXPECT_EQ(painted, expected);
        // The id of the last event added equals the number sent.
        EXPECT_EQ(browser.Text("document.querySelector('#figure-events .value').textContent"), std::to_string(id));
        EXPECT_EQ(browser.Text("document.querySelector('#figure-sessions .value').textContent"), "24");
        EXPECT_EQ(browser.Text("String(document.querySelectorAll('table.songs-table tbody tr').length)"), "4");
        EXPECT_EQ(browser.Text("String(document.querySelectorAll('table.locations tbody tr').length)"), "5");
        EXPECT_EQ(browser.Text("document.querySelector('#config-version').textContent.length > 0 ? 'yes' : 'no'"), "yes");
        EXPECT_EQ(browser.Text("String(document.querySelectorAll('table.config tbody tr').length)"), "3");
        // The two scripts are the chart library and the dashboard's own.
        ExpectHostileAsText(browser, "2");
    });
}

TEST_P(BrowserTest, TheDashboardRefusesWhatAnotherSiteSends) {
    StartService();
    // A page of another site (localhost is not 127.0.0.1 to a browser) that sends the dashboard's
    // sign-out form and links to the dashboard.
    httplib::Server other;
    const std::string target = Url("/dashboard");
    // Its script sends the form as soon as it is parsed, without a click. The address is the real
    // one, while the token is made up.
    other.Get("/attack", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content("<!doctype html><form method=post action='" + target +
                            "/logout'><input name=csrf value=stolen></form><script>document.forms[0].submit()</script>",
                        "text/html");
    });
    other.Get("/link", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content("<!doctype html><a id=go href='" + target + "'>dashboard</a>", "text/html");
    });
    // The system picks a free port. Binding comes before the thread starts, so the port is known
    // here.
    const int otherPort = other.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { other.listen_after_bind(); });
    // Stops the server and joins its thread on every way out, an early return from a failed ASSERT
    // included. Destroying a thread that is still joinable would end the program. It is declared
    // after the server, the thread and the address the handlers refer to, so it is destroyed
    // before them.
    struct Stop {
        httplib::Server& server;
        std::thread& thread;
        ~Stop() {
            server.stop();
            thread.join();
        }
    } stop{other, serving};
    while (!other.is_running()) std::this_thread::yield();

    HeadlessBrowser browser;
    Open(browser);
    ASSERT_TRUE(browser.Navigate(Url("/dashboard/login"))) << browser.Error();
    ASSERT_TRUE(browser.RunAndWaitForLoad("document.querySelector('input[name=password]').value = \"" + kOperatorPassword +
                                          "\"; document.querySelector('form.stack').submit();"))
        << browser.Error();
    ASSERT_EQ(browser.Text("location.pathname"), "/dashboard");

    // The same machine under another host name, which makes these pages another site to the
    // browser.
    const std::string elsewhere = "http://localhost:" + std::to_string(otherPort);
    ASSERT_TRUE(browser.Navigate(elsewhere + "/attack")) << browser.Error();
    // The form may go before the page itself has loaded.
    if (browser.Text("location.pathname") != "/dashboard/logout") {
        ASSERT_TRUE(browser.WaitForLoad()) << browser.Error();
    }
    // The form did reach the service, and the answer was a refusal.
    EXPECT_EQ(browser.Text("location.pathname"), "/dashboard/logout");
    EXPECT_EQ(browser.Text("document.querySelector('h1').textContent"), "Not allowed");
    // A link from there does not carry the sign-in either.
    ASSERT_TRUE(browser.Navigate(elsewhere + "/link")) << browser.Error();
    // The click starts the navigation from the other site, so the operator's cookie stays behind
    // and the login page opens.
    ASSERT_TRUE(browser.RunAndWaitForLoad("document.getElementById('go').click()")) << browser.Error();
    EXPECT_EQ(browser.Text("location.pathname"), "/dashboard/login");
    // On the site itself the operator is still signed in.
    ASSERT_TRUE(browser.Navigate(Url("/dashboard"))) << browser.Error();
    // This also shows that the refused sign-out changed nothing.
    EXPECT_EQ(browser.Text("location.pathname"), "/dashboard");
}

// The page tests run on one storage engine; the dashboard tests below run on two.
INSTANTIATE_TEST_SUITE_P(Sqlite, BrowserTest, ::testing::Values("sqlite"));

}  // namespace
}  // namespace QuillfenTest
