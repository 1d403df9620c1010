/*
 * Adds the account, leaderboard and online subcommands to the command line and carries them out. A
 * callback stores its result in the caller's exit code: 0 for success, 1 when the service refuses
 * or does not answer, 2 when no connection can be made or an address is not valid. Commands that
 * talk to the service apply the common options, connect, start a request and then run frames until
 * a callback or a bus notice reports the outcome. Listeners have to be in place before the call
 * whose notice they wait for, and once connected a command leaves through Finish.
 */
#include "app/OnlineCommands.h"

#include <CLI/CLI.hpp>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "app/CommandContext.h"
#include "app/DataCommands.h"
#include "app/OnlineConnection.h"
#include "core/EventDispatcher.h"
#include "data/LeaderboardSongData.h"
#include "online/OnlineServicesManager.h"
#include "online/SocialLoginManager.h"
#include "platform/json/JsonWriter.h"
#include "platform/services/OnlineSuite.h"
#include "platform/services/SocialLoginService.h"
#include "platform/storage/PreferenceStore.h"

namespace Quillfen::App {
namespace {

// The limit for one wait, not for a whole command: login and leaderboard each wait twice and can
// take up to 40 seconds.
constexpr std::chrono::seconds kWait{20};

// One line from standard input; no echo when it is a terminal. Never taken from the command
// line, where other users of the machine could read it.
std::string ReadPassword() {
    // With piped input there is no prompt and the terminal settings are left alone.
    const bool terminal = ::isatty(STDIN_FILENO) != 0;
    termios saved{};
    if (terminal) {
        // The prompt goes to the error stream, which keeps standard output for the command's
        // result.
        std::fprintf(stderr, "password: ");
        std::fflush(stderr);
        ::tcgetattr(STDIN_FILENO, &saved);
        // A changed copy, so that the untouched settings can be put back after the read. Only the
        // echo is switched off; line editing still works.
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        // The Enter key was not echoed either, so the line is ended here.
        std::fprintf(stderr, "\n");
    }
    // getline drops the newline but keeps the carriage return of a file with Windows line ends,
    // which would otherwise become part of the password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// On failure the reason has been printed already, so callers just return 2; they skip Finish, as
// there is no connection to close.
bool ConnectOrSay(const CommandContext& context) {
    std::string error;
    if (OnlineConnection::Connect(context.onlineUrl, error)) return true;
    std::fprintf(stderr, "error: no online service: %s\n", error.c_str());
    return false;
}

// Counts a notice of the bus while the command waits.
struct Notice {
    // The listener holds this object's address, so a Notice must stay where it was built and must
    // not be copied: a copy's destructor would remove the same listener again.
    explicit Notice(QFEventID id) : m_id(id) {
        m_listener = EventDispatcher::Instance().RegisterListener(id, [this](const std::any& p) {
            ++count;
            // Only the latest parameter is kept; count tells whether one came at all.
            parameter = p;
        });
    }
    ~Notice() { EventDispatcher::Instance().RemoveListener(m_id, m_listener); }
    int count = 0;
    std::any parameter;

private:
    QFEventID m_id;
    EventDispatcher::ListenerId m_listener = 0;
};

// Passes the code through, so a command can disconnect and return in one statement. The caller's
// Notices are still registered while it runs, since locals are destroyed after the return value is
// worked out.
int Finish(int code) {
    OnlineConnection::Disconnect();
    return code;
}

int RunCreate(const CommandContext& context, const std::string& name) {
    ApplyCommonOptions(context);
    // Read before connecting, so the time spent typing uses up none of the waits and holds no
    // connection open.
    const std::string password = ReadPassword();
    if (!ConnectOrSay(context)) return 2;
    // Two flags, because a refusal must end the wait as well: done says that an answer came, ok
    // what it was.
    bool done = false, ok = false;
    std::string error;
    Platform::SocialLoginService::Instance().CreateAccount(name, password, [&](const Platform::SocialLoginService::LoginResult& r) {
        done = true;
        ok = r.Ok();
        error = r.Error;
    });
    // On a timeout ok is still false, so this message is printed by the same branch as a refusal
    // from the service.
    if (!RunFramesUntil([&] { return done; }, kWait)) error = "the service did not answer";
    if (!ok) {
        std::fprintf(stderr, "error: account %s not created: %s\n", name.c_str(), error.c_str());
        return Finish(1);
    }
    std::printf("account %s created; sign in with: quillfen account login %s\n", name.c_str(), name.c_str());
    return Finish(0);
}

int RunLogin(const CommandContext& context, const std::string& name) {
    ApplyCommonOptions(context);
    const std::string password = ReadPassword();
    if (!ConnectOrSay(context)) return 2;
    // All three are registered before Initialize and SignIn, so a notice raised during those calls
    // is counted too.
    Notice online(QFEventID::OnlineSignInSuccess);
    Notice failed(QFEventID::SocialSigninFailed);
    Notice started(QFEventID::SocialInitSuccess);
    OnlineServicesManager::Instance();
    SocialLoginManager& social = SocialLoginManager::Instance();
    social.Initialize();
    // The result is not checked: if the start notice does not come in time, sign-in is tried all
    // the same.
    RunFramesUntil([&] { return started.count > 0; }, kWait);
    // SignIn takes no name or password, so they have to be set before it.
    Platform::SocialLoginService::Instance().SetLoginCredentials(name, password);
    social.SignIn();
    // Three outcomes end here: success, a failure notice, or neither in time. A failure notice
    // wins even if a success was counted as well.
    if (!RunFramesUntil([&] { return online.count > 0 || failed.count > 0; }, kWait) || failed.count > 0) {
        std::fprintf(stderr, "error: sign-in as %s failed (wrong name or password, or no service)\n", name.c_str());
        return Finish(1);
    }
    std::printf("signed in as %s (user %s)\n", name.c_str(), social.UserID().c_str());
    return Finish(0);
}

// Does not connect, so it works without the service and has no need of Finish.
int RunLogout(const CommandContext& context) {
    ApplyCommonOptions(context);
    Platform::SocialLoginService::Instance().LogOut();
    Platform::OnlineSuite::Instance().SignOut();
    std::printf("signed out\n");
    return 0;
}

int RunShow(const CommandContext& context) {
    ApplyCommonOptions(context);
    if (!ConnectOrSay(context)) return 2;
    const auto token = Platform::SocialLoginService::Instance().CurrentAccessToken();
    const auto& suite = Platform::OnlineSuite::Instance();
    std::printf("service: %s%s\n", OnlineConnection::Address().c_str(),
                OnlineConnection::IsInProcess() ? " (in this process, on the data folder's SQLite file)" : "");
    // The account token and the online session are separate: an account can be shown here while
    // the session line says none.
    if (!token) {
        std::printf("account: not signed in\n");
    } else {
        std::printf("account: %s (user %s)\n", token->UserName.c_str(), token->UserId.c_str());
        std::printf("online session: %s\n", suite.IsSignedIn() ? "signed in" : "none");
    }
    return Finish(0);
}

int RunLeaderboard(const CommandContext& context, std::int32_t songID, bool json) {
    ApplyCommonOptions(context);
    if (!ConnectOrSay(context)) return 2;
    Notice ready(QFEventID::OnlineInitSuccess);
    Notice completed(QFEventID::OnlineLoadRemoteCompleted);
    Notice board(QFEventID::GetLeaderboardSong);
    OnlineServicesManager& online = OnlineServicesManager::Instance();
    // The flag is tested as well as the notice because it may be set already, in which case no
    // notice need follow. The completed notice ends the wait when loading finished without
    // success; the flag then decides below.
    RunFramesUntil([&] { return OnlineServicesManager::IsInitSuccess || completed.count > 0; }, kWait);
    if (!OnlineServicesManager::IsInitSuccess) {
        std::fprintf(stderr, "error: the online service is not available\n");
        return Finish(1);
    }
    if (online.UserID().empty()) {
        std::fprintf(stderr, "error: sign in first: quillfen account login NAME\n");
        return Finish(1);
    }
    online.GetLeaderboardSong(songID);
    const bool answered = RunFramesUntil([&] { return board.count > 0; }, kWait);
    // The pointer form of any_cast gives null for an empty or differently typed parameter instead
    // of throwing, so a missing answer and an unexpected one share the error below.
    const auto* entries = std::any_cast<std::vector<LeaderboardSongData>>(&board.parameter);
    if (!answered || entries == nullptr) {
        std::fprintf(stderr, "error: the leaderboard of song %d could not be read\n", songID);
        return Finish(1);
    }
    // The answer is lowest first; rank 1 is the highest score.
    if (json) {
        // An empty board still prints an empty array, so a program reading the output gets valid
        // JSON; the "no scores" line belongs to the text form.
        Platform::JsonWriter w;
        w.BeginArray();
        int rank = 0;
        // Walks backwards to put the best first: scores of 100, 250 and 900 come out as 900 with
        // rank 1, then 250 and 100. Equal scores still get ranks of their own.
        for (auto it = entries->rbegin(); it != entries->rend(); ++it) {
            w.BeginObject();
            w.Key("rank");
            w.Int(++rank);
            w.Key("UserID");
            w.String(it->UserID);
            w.Key("UserName");
            w.String(it->UserName);
            w.Key("Score");
            w.Int(it->Score);
            w.EndObject();
        }
        w.EndArray();
        std::printf("%s\n", w.Text().c_str());
    } else {
        if (entries->empty()) std::printf("no scores for song %d yet\n", songID);
        int rank = 0;
        for (auto it = entries->rbegin(); it != entries->rend(); ++it)
            std::printf("%3d  %-24s %10d\n", ++rank, it->UserName.c_str(), it->Score);
    }
    return Finish(0);
}

}  // namespace

void AddOnlineCommands(CLI::App& app, CommandContext& context, int& exitCode) {
    CLI::App* account = app.add_subcommand("account", "The player's online account (password read from standard input)");
    account->require_subcommand(1);
    // Static because the parser keeps a reference to it and fills it after this function has
    // returned. Create and login can share it, since exactly one account subcommand is accepted
    // per run. The callbacks also refer to context and exitCode, which must outlive the parsing.
    static std::string name;
    CLI::App* create = account->add_subcommand("create", "Create an account");
    create->add_option("NAME", name, "Account name: 3 to 32 letters, digits, '_', '-' or '.'")->required();
    create->callback([&] { exitCode = RunCreate(context, name); });
    CLI::App* login = account->add_subcommand("login", "Sign in");
    login->add_option("NAME", name, "Account name")->required();
    login->callback([&] { exitCode = RunLogin(context, name); });
    account->add_subcommand("logout", "Sign out")->callback([&] { exitCode = RunLogout(context); });
    account->add_subcommand("show", "Who is signed in, and where the service is")->callback([&] {
        exitCode = RunShow(context);
    });

    static std::int32_t songID = 0;
    static bool json = false;
    CLI::App* leaderboard = app.add_subcommand("leaderboard", "The 20 highest scores of a song (signed in)");
    leaderboard->add_option("SONG_ID", songID, "Song id")->required()->check(CLI::NonNegativeNumber);
    leaderboard->add_flag("--json", json, "One JSON array of rank, UserID, UserName and Score");
    leaderboard->callback([&] { exitCode = RunLeaderboard(context, songID, json); });

    static std::string url;
    static bool clear = false;
    CLI::App* online = app.add_subcommand("online", "Show or set the online service's address (the setting)");
    online->add_option("URL", url, "http:// or https:// address of a quillfen-service");
    online->add_flag("--clear", clear, "Back to the service run inside the game");
    online->callback([&] {
        ApplyCommonOptions(context);
        // The flag is tested first, so it wins when an address is given too.
        if (clear) {
            Platform::PreferenceStore::DeleteKey(OnlineConnection::SETTING_KEY);
            std::printf("online service: in the game's own process\n");
        } else if (!url.empty()) {
            // Checked before it is stored, so a bad address leaves the earlier setting as it was.
            // Only the form is judged here; no connection is tried.
            if (!OnlineConnection::IsServiceUrl(url)) {
                std::fprintf(stderr, "error: not an http or https address: %s\n", url.c_str());
                exitCode = 2;
                return;
            }
            Platform::PreferenceStore::SetString(OnlineConnection::SETTING_KEY, url);
            std::printf("online service: %s\n", url.c_str());
        } else {
            // An empty setting stands for the service inside the game, which is why --clear
            // deletes the key. Success leaves exitCode as the caller set it.
            const std::string current = Platform::PreferenceStore::GetString(OnlineConnection::SETTING_KEY);
            std::printf("online service: %s\n", current.empty() ? "in the game's own process" : current.c_str());
        }
    });
}

}  // namespace Quillfen::App
