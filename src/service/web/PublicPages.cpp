/*
 * Answers the site's public routes by reading the store and building an HtmlPage for each request.
 * Register binds the routes to the handlers; a handler checks its input, asks SignedIn who is
 * looking, gathers rows from m_store, names songs through m_catalogue and sends the rendered page
 * through WebExchange. Signing in is a round trip: SendSignInForm puts out a token, SignIn checks
 * it with the password and sets the player cookie, and later requests are recognised by that
 * cookie. Ranks and page indexes are counted from 0 inside and shown from 1.
 */
#include "service/web/PublicPages.h"

#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <ctime>

#include "data/LeaderboardSongData.h"
#include "service/AvatarPicture.h"
#include "service/PasswordHasher.h"
#include "service/ServiceFiles.h"
#include "service/web/HtmlEscaper.h"
#include "service/web/HtmlPage.h"
#include "service/web/WebExchange.h"

namespace Quillfen::Service {
namespace {

// SignIn compares against this before it calls the hasher, so a longer password is refused without
// hashing.
constexpr std::size_t kMaxPasswordBytes = 256;
constexpr int kAvatarPixels = 72;  // drawn at 36 CSS pixels, sharp on a phone's screen

std::string Escaped(std::string_view text) {
    return HtmlEscaper::Escape(text);
}

// Accepts the same characters and the same 1 to 128 length as the avatar route in Register, so an
// id that passes gives an address that route matches. Change the two together.
bool IsSafeSegment(std::string_view id) {
    if (id.empty() || id.size() > 128) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// Gives the UTC day, so a score written late in the evening local time may show a neighbouring
// date. Zero, a negative time or one gmtime_r cannot convert becomes an em dash.
std::string Date(std::int64_t unixSeconds) {
    if (unixSeconds <= 0) return "\xE2\x80\x94";
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    if (gmtime_r(&t, &tm) == nullptr) return "\xE2\x80\x94";
    // "2024-05-01" takes 10 characters and the terminator, which leaves room for a longer year.
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

// Returns HTML meant for Raw. The picture is asked for at twice its CSS size, so 88 requests
// size=176. An id that no avatar address can carry gets an empty span of the same class, which
// keeps the row's layout. cls is written unescaped and must be a plain class list from the code.
std::string AvatarImage(const std::string& userID, const char* cls = "avatar", int size = 36) {
    if (!IsSafeSegment(userID)) return "<span class=\"" + std::string(cls) + "\"></span>";
    return "<img class=\"" + std::string(cls) + "\" src=\"/avatar/" + Escaped(userID) + ".png?size=" +
           std::to_string(size * 2) + "\" alt=\"\" width=\"" + std::to_string(size) + "\" height=\"" +
           std::to_string(size) + "\" loading=\"lazy\">";
}

// The name stored with the score wins over the account name, and the bare id is the last resort.
// The result is plain text, so it has to go through Text, not Raw. Pass null for account when no
// account is known.
std::string DisplayName(const LeaderboardSongData& entry, const std::string* account) {
    if (!entry.UserName.empty()) return entry.UserName;
    if (account != nullptr) return *account;
    return "Player " + entry.UserID;
}

}  // namespace

// The store, signer and settings are kept by reference and must outlive this object. The song
// catalogue is read once here, so a changed ListSongServers.json shows after the object is built
// again. When no folder is set or the file cannot be read, Parse is not called.
PublicPages::PublicPages(ServiceStore& store, const TokenSigner& signer, const WebSettings& settings)
    : m_store(store), m_signer(signer), m_settings(settings), m_guard(signer) {
    if (m_settings.SongsFolder) {
        const auto text = ServiceFiles::ReadText(*m_settings.SongsFolder / "ListSongServers.json");
        if (text) ListSongServersConfig::Parse(*text, m_catalogue);
    }
}

// Token issue and expiry checks in this class all take the time from here, so replacing the
// settings' clock moves them together.
std::int64_t PublicPages::Now() const {
    return m_settings.Clock();
}

// The handlers capture this, so the object must stay alive and in place for as long as the server
// can call them. The bracketed group in a pattern is what the handler later reads as
// req.matches[1]; changing the groups changes what it gets.
void PublicPages::Register(httplib::Server& s) {
    s.Get("/", [this](const httplib::Request& req, httplib::Response& res) { Home(req, res); });
    // Ten digits can still exceed an int32, as 9999999999 does, so Song checks the range itself.
    s.Get(R"(/song/(-?\d{1,10}))", [this](const httplib::Request& req, httplib::Response& res) { Song(req, res); });
    s.Get(R"(/player/([A-Za-z0-9_.\-]{1,64}))",
          [this](const httplib::Request& req, httplib::Response& res) { PlayerPage(req, res); });
    s.Get(R"(/avatar/([A-Za-z0-9_\-]{1,128})\.png)",
          [this](const httplib::Request& req, httplib::Response& res) { Avatar(req, res); });
    s.Get("/signin", [this](const httplib::Request& req, httplib::Response& res) { SignInForm(req, res); });
    s.Post("/signin", [this](const httplib::Request& req, httplib::Response& res) { SignIn(req, res); });
    s.Post("/signout", [this](const httplib::Request& req, httplib::Response& res) { SignOut(req, res); });
}

// A valid cookie is not enough: the account is looked up on each call, so a sign-in ends as soon
// as its account is gone. The cookie text is returned with the player because Navigation derives
// the sign-out form's token from it.
std::optional<PublicPages::Player> PublicPages::SignedIn(const httplib::Request& req) {
    const std::string cookie = WebExchange::Cookie(req, PlayerCookie);
    if (cookie.empty()) return std::nullopt;
    const auto claims = m_signer.Verify(cookie, TokenSigner::Kind::Player, Now());
    if (!claims) return std::nullopt;
    const auto account = m_store.FindAccountById(claims->UserID);
    if (!account) return std::nullopt;
    return Player{account->UserID, account->Name, cookie};
}

// Returns HTML for SetNavigation. here is the path to come back to after signing in; it may hold
// its own "?page=2", so it is encoded as a query value first and then escaped for the attribute.
// The sign-out token is made from the player's cookie, the same value SignOut checks it against.
std::string PublicPages::Navigation(const std::optional<Player>& player, const std::string& here) const {
    if (!player)
        return "<a class=\"button\" href=\"/signin?back=" + Escaped(httplib::detail::encode_query_param(here)) +
               "\">Sign in</a>";
    return "<a class=\"who\" href=\"/player/" + Escaped(player->Name) + "\">Signed in as <b>" + Escaped(player->Name) +
           "</b></a><form method=\"post\" action=\"/signout\"><input type=\"hidden\" name=\"csrf\" value=\"" +
           Escaped(m_guard.TokenFor(player->Cookie, Now())) + "\"><button type=\"submit\">Sign out</button></form>";
}

// A song may have scores without being in the catalogue; it is then called "Song 7", say, with no
// author. Callers test for the empty author. The strings are returned as plain text.
PublicPages::SongName PublicPages::NameOf(std::int32_t songID) const {
    if (const SongDataModel* song = m_catalogue.GetSongData(songID)) return {song->Name, song->Author};
    return {"Song " + std::to_string(songID), {}};
}

void PublicPages::Home(const httplib::Request& req, httplib::Response& res) {
    const auto player = SignedIn(req);
    // The catalogue's songs in its order, then any other song that has entries.
    std::vector<std::int32_t> songs;
    for (const SongDataModel& s : m_catalogue.GetAllSong())
        if (std::find(songs.begin(), songs.end(), s.ID) == songs.end()) songs.push_back(s.ID);
    // Both loops search the list built so far, so an id repeated within the catalogue or found in
    // both sources is shown once, at its first place.
    for (std::int32_t id : m_store.ScoredSongs())
        if (std::find(songs.begin(), songs.end(), id) == songs.end()) songs.push_back(id);

    HtmlPage page("Songs");
    page.SetNavigation(Navigation(player, "/"));
    page.Raw("<h1>Leaderboards</h1><p class=\"sub\">Every song of the game and who plays it best.</p>");
    if (songs.empty()) page.Raw("<section class=\"card empty\">No songs yet.</section>");
    page.Raw("<ul class=\"songs\">");
    for (std::int32_t id : songs) {
        const SongName name = NameOf(id);
        const std::size_t players = m_store.ScoreCount(id);
        const std::vector<ScoreRow> top = players > 0 ? m_store.ScoresPage(id, 0, 1) : std::vector<ScoreRow>{};
        // Empty both when the song has no row and when its top record cannot be read; either way
        // the card shows a dash.
        const auto best = top.empty() ? std::nullopt : LeaderboardSongData::CreateScoreFromRecord(top.front().Entry);
        page.Raw("<li><a class=\"card song\" href=\"/song/" + std::to_string(id) + "\"><h2>").Text(name.Title).Raw(
            "</h2><p class=\"author\">");
        // The no-break space keeps the author line's height, so cards without an author line up
        // with the others.
        page.Text(name.Author.empty() ? std::string("\xC2\xA0") : name.Author);
        page.Raw("</p><dl><dt>Players</dt><dd class=\"players\">").Number(static_cast<long long>(players)).Raw(
            "</dd><dt>Top score</dt><dd class=\"top\">");
        if (best) {
            page.Number(best->Score).Raw(" \xC2\xB7 ").Text(DisplayName(*best, nullptr));
        } else {
            page.Raw("\xE2\x80\x94");
        }
        page.Raw("</dd></dl></a></li>");
    }
    page.Raw("</ul>");
    WebExchange::SendPage(res, 200, page.Render());
}

void PublicPages::Song(const httplib::Request& req, httplib::Response& res) {
    std::int32_t songID = 0;
    const std::string idText = req.matches[1].str();
    if (std::from_chars(idText.data(), idText.data() + idText.size(), songID).ec != std::errc())
        return WebExchange::SendErrorPage(res, 404, "There is no such song.");
    const std::int64_t pageNumber = WebExchange::NumberParam(req, "page", 1);
    // This must come before the cast below: a negative number would turn into a huge unsigned one,
    // and 0 would wrap when 1 is taken off.
    if (pageNumber < 1) return WebExchange::SendErrorPage(res, 400, "A page is a whole number from 1.");

    const auto player = SignedIn(req);
    const std::size_t count = m_store.ScoreCount(songID);
    // Rounds up: 50 entries make 2 pages and 51 make 3. A song without entries still has one page,
    // so the clamp below never meets 0.
    const std::size_t pages = std::max<std::size_t>(1, (count + RowsPerPage - 1) / RowsPerPage);
    // A number past the end shows the last page: page 9 of 3 becomes index 2, and first becomes
    // 50.
    const std::size_t pageIndex = std::min<std::size_t>(static_cast<std::size_t>(pageNumber), pages) - 1;
    const std::size_t first = pageIndex * RowsPerPage;
    const std::vector<ScoreRow> rows = m_store.ScoresPage(songID, first, RowsPerPage);
    std::vector<LeaderboardSongData> entries;
    std::vector<std::string> ids;
    for (const ScoreRow& row : rows) {
        auto entry = LeaderboardSongData::CreateScoreFromRecord(row.Entry);
        // A record that cannot be read leaves a blank entry instead of being skipped, because the
        // table below pairs entries[i] with rows[i] and works out the rank from i. Dropping it
        // would shift the dates and ranks of the rows after it.
        entries.push_back(entry.value_or(LeaderboardSongData{}));
        ids.push_back(entries.back().UserID);
    }
    // The names for the whole page are fetched in one call. Ids without an account are handled
    // below as missing from the map.
    const std::map<std::string, std::string> accounts = m_store.AccountNames(ids);
    const std::optional<std::size_t> ownRank = player ? m_store.ScoreRank(songID, player->UserID) : std::nullopt;

    const SongName name = NameOf(songID);
    const std::string here = "/song/" + std::to_string(songID);
    HtmlPage page(name.Title);
    // The way back after signing in names the page really shown, not the number asked for, and
    // leaves the query off for the first page.
    page.SetNavigation(Navigation(player, pageIndex > 0 ? here + "?page=" + std::to_string(pageIndex + 1) : here));
    page.Raw("<h1>").Text(name.Title).Raw("</h1><p class=\"sub\">");
    if (!name.Author.empty()) page.Text(name.Author).Raw(" \xC2\xB7 ");
    page.Number(static_cast<long long>(count)).Raw(count == 1 ? " player" : " players").Raw("</p><section class=\"card\">");
    // Shown when the player's own row is not in this page's range. On page 2 first is 25, so ranks
    // 25 to 49 are in view; rank 60 gives "#61" and a link to page 60 / 25 + 1 = 3.
    if (ownRank && (*ownRank < first || *ownRank >= first + RowsPerPage)) {
        const std::size_t ownPage = *ownRank / RowsPerPage + 1;
        page.Raw("<p class=\"place\">You are <b>#").Number(static_cast<long long>(*ownRank + 1)).Raw(
            "</b> on this song. <a href=\"" + here + "?page=" + std::to_string(ownPage) + "\">Show my place</a></p>");
    }
    if (entries.empty()) {
        page.Raw("<p class=\"empty\">Nobody has played this song yet.</p>");
    } else {
        page.Raw("<div class=\"scroll\"><table class=\"board\"><thead><tr><th>#</th><th>Player</th><th class=\"num\">Score</th>"
                 "<th class=\"num hide-narrow\">Date</th></tr></thead><tbody>");
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const LeaderboardSongData& e = entries[i];
            const std::size_t rank = first + i + 1;
            const bool own = player && e.UserID == player->UserID;
            std::string cls = own ? "own" : "";
            // The first three places can also be the player's own row, which gives a class such as
            // "own top1"; the style sheet lets the two marks combine.
            if (rank <= 3) cls += (cls.empty() ? "top" : " top") + std::to_string(rank);
            const auto account = accounts.find(e.UserID);
            const std::string* accountName = account == accounts.end() ? nullptr : &account->second;
            page.Raw(cls.empty() ? "<tr>" : "<tr class=\"" + cls + "\">");
            page.Raw("<td class=\"rank\">").Number(static_cast<long long>(rank)).Raw("</td><td><div class=\"player\">");
            page.Raw(AvatarImage(e.UserID)).Raw("<span>");
            // A player's page is found by account name, so a row whose id has no account shows its
            // name without a link.
            if (accountName != nullptr) {
                page.Raw("<a href=\"/player/").Text(*accountName).Raw("\">").Text(DisplayName(e, accountName)).Raw("</a>");
            } else {
                page.Text(DisplayName(e, nullptr));
            }
            if (own) page.Raw("<span class=\"you\">you</span>");
            page.Raw("</span></div></td><td class=\"num score\">").Number(e.Score).Raw("</td><td class=\"num hide-narrow\">");
            page.Raw(Date(rows[i].WrittenAt)).Raw("</td></tr>");
        }
        page.Raw("</tbody></table></div>");
    }
    page.Raw("<div class=\"pager\">");
    // pageIndex counts from 0, so as a page number it already means the previous page, and
    // pageIndex + 2 means the next. At either end a span takes the link's place, which keeps the
    // pager's layout.
    if (pageIndex > 0)
        page.Raw("<a rel=\"prev\" href=\"" + here + "?page=" + std::to_string(pageIndex) + "\">\xE2\x86\x90 Previous</a>");
    else
        page.Raw("<span class=\"off\">\xE2\x86\x90 Previous</span>");
    page.Raw("<span class=\"pages\">Page ").Number(static_cast<long long>(pageIndex + 1)).Raw(" of ").Number(
        static_cast<long long>(pages)).Raw("</span>");
    if (pageIndex + 1 < pages)
        page.Raw("<a rel=\"next\" href=\"" + here + "?page=" + std::to_string(pageIndex + 2) + "\">Next \xE2\x86\x92</a>");
    else
        page.Raw("<span class=\"off\">Next \xE2\x86\x92</span>");
    page.Raw("</div></section>");
    WebExchange::SendPage(res, 200, page.Render());
}

// Shows one account's scores over all scored songs, best place first. The store is asked for the
// score, rank and count song by song, so the work grows with the number of scored songs, not with
// how many this player has played.
void PublicPages::PlayerPage(const httplib::Request& req, httplib::Response& res) {
    const auto account = m_store.FindAccountByName(req.matches[1].str());
    if (!account) return WebExchange::SendErrorPage(res, 404, "There is no player of that name.");
    const auto player = SignedIn(req);

    struct Best {
        std::int32_t song;
        LeaderboardSongData entry;
        // Counted from 0, as ScoreRank is used in Song; 1 is added when it is shown.
        std::size_t rank;
        std::size_t players;
    };
    std::vector<Best> bests;
    for (std::int32_t song : m_store.ScoredSongs()) {
        const auto text = m_store.ReadScore(song, account->UserID);
        if (!text) continue;
        const auto entry = LeaderboardSongData::CreateScoreFromRecord(*text);
        // Here an unreadable record is left out altogether, since no other list has to stay in
        // step with this one.
        if (!entry) continue;
        bests.push_back({song, *entry, m_store.ScoreRank(song, account->UserID).value_or(0), m_store.ScoreCount(song)});
    }
    // Songs with equal places keep the order ScoredSongs gave them, so the page does not reshuffle
    // between visits for that reason.
    std::stable_sort(bests.begin(), bests.end(), [](const Best& a, const Best& b) { return a.rank < b.rank; });
    // The heading takes the first name found in the sorted scores, so the best-placed score that
    // carries a name decides it. The account name stands in when none does, and is shown after the
    // @ in both cases.
    std::string shown = account->Name;
    for (const Best& b : bests)
        if (!b.entry.UserName.empty()) {
            shown = b.entry.UserName;
            break;
        }

    HtmlPage page(shown);
    page.SetNavigation(Navigation(player, "/player/" + account->Name));
    page.Raw("<section class=\"card profile\">").Raw(AvatarImage(account->UserID, "avatar big", 88)).Raw("<div><h1>");
    page.Text(shown).Raw("</h1><p class=\"sub\">@").Text(account->Name).Raw(" \xC2\xB7 ").Number(
        static_cast<long long>(bests.size())).Raw(bests.size() == 1 ? " song played" : " songs played").Raw(
        "</p></div></section><section class=\"card\"><h2>Best scores</h2>");
    if (bests.empty()) {
        page.Raw("<p class=\"empty\">No scores yet.</p>");
    } else {
        page.Raw("<div class=\"scroll\"><table class=\"bests\"><thead><tr><th>Song</th><th class=\"num\">Score</th>"
                 "<th class=\"num\">Place</th></tr></thead><tbody>");
        for (const Best& b : bests) {
            // Leads to the leaderboard page that holds this row: rank 25 is shown as place 26 and
            // gives page 2. It relies on the same RowsPerPage that Song divides by.
            const std::size_t ownPage = b.rank / RowsPerPage + 1;
            page.Raw("<tr><td><a href=\"/song/" + std::to_string(b.song) + "?page=" + std::to_string(ownPage) + "\">");
            page.Text(NameOf(b.song).Title).Raw("</a></td><td class=\"num score\">").Number(b.entry.Score).Raw(
                "</td><td class=\"num\">#");
            page.Number(static_cast<long long>(b.rank + 1)).Raw(" of ").Number(static_cast<long long>(b.players)).Raw(
                "</td></tr>");
        }
        page.Raw("</tbody></table></div>");
    }
    page.Raw("</section>");
    WebExchange::SendPage(res, 200, page.Render());
}

// Draws the picture for the id in the address without asking the store, so an id with no account
// gets one too.
void PublicPages::Avatar(const httplib::Request& req, httplib::Response& res) {
    const std::int64_t size = WebExchange::NumberParam(req, "size", kAvatarPixels);
    // The bounds are checked before the cast to int and before drawing, so they limit both the
    // conversion and the size of the image made.
    if (size < 16 || size > AvatarPicture::MaxSize) return WebExchange::SendErrorPage(res, 400, "An avatar is 16 to 512 pixels.");
    const auto png = AvatarPicture::Generate(req.matches[1].str(), static_cast<int>(size)).EncodePng();
    if (!png) return WebExchange::SendErrorPage(res, 500, "The picture could not be drawn.");
    res.status = 200;
    // The picture follows from the id alone, so it never changes.
    res.set_header("Cache-Control", "public, max-age=604800, immutable");
    // Built from the iterator pair because PNG data contains zero bytes, which would cut off a
    // string made from a plain pointer.
    res.set_content(std::string(png->begin(), png->end()), "image/png");
}

// Shared by the first visit, with status 200 and no error, and by SignIn's refusals, which show
// the same form again with a message. Each form gets a token made at that moment, so a player
// whose form has expired can simply send the new one.
void PublicPages::SendSignInForm(const httplib::Request& req, httplib::Response& res, int status,
                                 const std::string& back, const std::string& error) {
    // The token below must come from this nonce, because SignIn checks the posted token against
    // the form cookie. It is fetched before the response is sent, as it takes res as well.
    const std::string nonce = WebExchange::FormNonce(req, res, m_settings.SecureCookies);
    HtmlPage page("Sign in");
    page.Raw("<section class=\"card notice\"><h1>Sign in</h1><p class=\"sub\">With the name and password of your "
             "Quillfen account, to find your own rows.</p>");
    if (!error.empty()) page.Raw("<p class=\"error\" role=\"alert\">").Text(error).Raw("</p>");
    page.Raw("<form class=\"stack\" method=\"post\" action=\"/signin\"><input type=\"hidden\" name=\"csrf\" value=\"");
    page.Text(m_guard.TokenFor(nonce, Now())).Raw("\"><input type=\"hidden\" name=\"back\" value=\"").Text(back);
    page.Raw("\"><label>Name<input type=\"text\" name=\"name\" autocomplete=\"username\" required maxlength=\"32\"></label>"
             "<label>Password<input type=\"password\" name=\"password\" autocomplete=\"current-password\" required>"
             "</label><button type=\"submit\">Sign in</button></form></section>");
    WebExchange::SendPage(res, status, page.Render());
}

// back is reduced by LocalPath here and again in SignIn, since the hidden field returns from the
// browser and may differ from what was put out.
void PublicPages::SignInForm(const httplib::Request& req, httplib::Response& res) {
    SendSignInForm(req, res, 200, WebExchange::LocalPath(WebExchange::Field(req, "back")), {});
}

void PublicPages::SignIn(const httplib::Request& req, httplib::Response& res) {
    const std::string back = WebExchange::LocalPath(WebExchange::Field(req, "back"));
    // The form is checked before name and password are read, so a post from elsewhere never
    // reaches the store or the hasher.
    if (!FormGuard::FromThisSite(req) ||
        !m_guard.Check(WebExchange::Field(req, FormGuard::FieldName), WebExchange::Cookie(req, WebExchange::FormCookie), Now()))
        return SendSignInForm(req, res, 403, back, "This form has expired or did not come from this site; please sign in again.");
    const std::string name = WebExchange::Field(req, "name");
    const std::string password = WebExchange::Field(req, "password");
    const auto account = name.empty() ? std::nullopt : m_store.FindAccountByName(name);
    // The order matters: the account is tested before it is dereferenced, and the length before
    // hashing. All three failures give the same message, so the page does not tell which one it
    // was.
    if (!account || password.size() > kMaxPasswordBytes || !PasswordHasher::Verify(password, *account))
        return SendSignInForm(req, res, 401, back, "Wrong name or password.");
    const std::string token =
        m_signer.Issue(TokenSigner::Kind::Player, account->UserID, Now() + m_settings.PlayerSessionSeconds);
    // Lax: a link from elsewhere still shows the player's own rows; forms from elsewhere carry no cookie.
    WebExchange::SetCookie(res, PlayerCookie, token, "/", "Lax", m_settings.PlayerSessionSeconds, m_settings.SecureCookies);
    WebExchange::Redirect(res, back);
}

void PublicPages::SignOut(const httplib::Request& req, httplib::Response& res) {
    const std::string cookie = WebExchange::Cookie(req, PlayerCookie);
    // The token is tied to the player cookie itself, unlike the sign-in form's, which is tied to
    // the form cookie. Navigation must therefore make it from the cookie the browser sends here.
    if (!FormGuard::FromThisSite(req) || !m_guard.Check(WebExchange::Field(req, FormGuard::FieldName), cookie, Now()))
        return WebExchange::SendErrorPage(res, 403, "This form has expired or did not come from this site.");
    // Name and path must match those in SignIn, as a browser treats a cookie with another path as
    // a different one and would keep the old.
    WebExchange::SetCookie(res, PlayerCookie, "", "/", "Lax", 0, m_settings.SecureCookies);
    WebExchange::Redirect(res, "/");
}

}  // namespace Quillfen::Service
