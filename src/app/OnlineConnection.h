#pragma once

#include <string>

namespace Quillfen::App {

// Where the game's online services live: the address given with --online, else the player's
// setting (preference "OnlineServiceURL"), else the same service code run in this process on
// loopback, over an SQLite file in the data folder ("online-service.sqlite", with its own secret
// in "online-service.secret"). Points the online suite and the social login at it and hands the
// texture utilities to the social login for the avatar cache.
class OnlineConnection {
public:
    static constexpr const char* SETTING_KEY = "OnlineServiceURL";

    // False with a reason when the in-process service cannot start; the game then plays on
    // without online services.
    static bool Connect(const std::string& onlineUrl, std::string& error);
    static bool IsInProcess();
    static const std::string& Address();
    // Stops the in-process service (also done when the process ends).
    static void Disconnect();

    // "http://" or "https://" followed by something.
    static bool IsServiceUrl(const std::string& url);
};

}  // namespace Quillfen::App
