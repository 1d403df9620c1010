#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/ListSongServersConfig.h"
#include "service/ServiceStore.h"
#include "service/TokenSigner.h"
#include "service/web/FormGuard.h"
#include "service/web/WebSettings.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace Quillfen::Service {

// The pages anyone may read: the songs with their players and best score ("/"), a song's
// leaderboard a page at a time ("/song/ID?page=N", the signed-in player's own row marked), a
// player's best scores ("/player/NAME", NAME the account name) and the avatars they show. A
// player signs in with the account's name and password ("/signin"), which sets a cookie holding
// a signed web sign-in, of no use to the game's API.
class PublicPages {
public:
    static constexpr std::size_t RowsPerPage = 25;
    static constexpr const char* PlayerCookie = "qf_player";

    PublicPages(ServiceStore& store, const TokenSigner& signer, const WebSettings& settings);
    void Register(httplib::Server& server);

private:
    struct Player {
        std::string UserID;
        std::string Name;
        std::string Cookie;
    };
    struct SongName {
        std::string Title;
        std::string Author;
    };

    std::int64_t Now() const;
    std::optional<Player> SignedIn(const httplib::Request& req);
    std::string Navigation(const std::optional<Player>& player, const std::string& here) const;
    SongName NameOf(std::int32_t songID) const;

    void Home(const httplib::Request& req, httplib::Response& res);
    void Song(const httplib::Request& req, httplib::Response& res);
    void PlayerPage(const httplib::Request& req, httplib::Response& res);
    void Avatar(const httplib::Request& req, httplib::Response& res);
    void SignInForm(const httplib::Request& req, httplib::Response& res);
    void SignIn(const httplib::Request& req, httplib::Response& res);
    void SignOut(const httplib::Request& req, httplib::Response& res);
    void SendSignInForm(const httplib::Request& req, httplib::Response& res, int status, const std::string& back,
                        const std::string& error);

    ServiceStore& m_store;
    const TokenSigner& m_signer;
    const WebSettings& m_settings;
    FormGuard m_guard;
    ListSongServersConfig m_catalogue;
};

}  // namespace Quillfen::Service
