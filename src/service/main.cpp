// quillfen-service: the game's online service.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <pthread.h>
#include <sstream>

#include "platform/engine/Log.h"
#include "service/GameService.h"
#include "service/ServiceFiles.h"
#include "service/web/OperatorPassword.h"

using namespace Quillfen;

// Reads the command line, then either prints a password hash line and exits, or loads the files
// the options name and serves until a signal arrives. The exit status is 0 after a normal stop, a
// hash line, help or version, 2 when an option or an input is refused, and 1 when binding fails or
// the service throws.
int main(int argc, char** argv) {
    CLI::App app{"quillfen-service: accounts, remote configuration, leaderboards and analytics for Quillfen.",
                 "quillfen-service"};
    app.set_version_flag("--version", std::string("quillfen-service ") + QF_VERSION);
    std::string db = "sqlite:quillfen-service.sqlite";
    // Loopback, so other machines can connect only when --listen names another address.
    std::string listen = "127.0.0.1:8480";
    std::string secretFile, configFile, songsFolder;
    Service::GameServiceOptions options;
    // Options are bound to these variables by reference and filled in by parse.
    // capture_default_str records the value held at this moment for the help text, so a default
    // has to be set before its option is added.
    app.add_option("--db", db, "Store: sqlite:FILE or redis://HOST:PORT")->capture_default_str();
    app.add_option("--listen", listen, "Address and port to listen on")->capture_default_str();
    app.add_option("--secret-file", secretFile, "File holding the session secret (at least 32 bytes); required");
    app.add_option("--config", configFile, "JSON object of the remote configuration values to serve");
    app.add_option("--songs", songsFolder,
                   "Songs' storage (ListSongServers.json and Music/<name>.json): score ceilings from the charts");
    app.add_option("--score-ceiling", options.ScoreCeiling, "Highest score accepted for a song without a chart")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    app.add_option("--tls-cert", options.TlsCertFile, "TLS certificate (PEM); with --tls-key the service speaks HTTPS");
    app.add_option("--tls-key", options.TlsKeyFile, "TLS private key (PEM)");
    app.add_option("--max-body", options.MaxBodyBytes, "Largest request body in bytes")->capture_default_str();
    app.add_option("--rate-limit", options.RatePerSecond, "Requests per second per caller (0: no limit)")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    app.add_option("--rate-burst", options.RateBurst, "Requests a caller may make at once")->capture_default_str();
    app.add_option("--threads", options.Threads, "Connections served at once")->capture_default_str()->check(
        CLI::Range(1, 4096));
    app.add_option("--session-seconds", options.SessionSeconds, "Lifetime of a session token")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--password-iterations", options.PasswordIterations, "PBKDF2 iterations for new passwords")
        ->capture_default_str()
        ->check(CLI::Range(1000, 10000000));
    bool quiet = false;
    app.add_flag("--quiet", quiet, "No line per request");
    std::string dashboardPasswordFile;
    bool hashPassword = false;
    app.add_option("--dashboard-password-file", dashboardPasswordFile,
                   "File holding the dashboard's operator password as a hash line (see --hash-password); "
                   "without it there is no dashboard");
    app.add_option("--chart-js", options.ChartLibraryFile,
                   "Chart.js for the dashboard's plots (default: the system's, from libjs-chart.js)");
    app.add_flag("--hash-password", hashPassword,
                 "Read a password from standard input, print its hash line for --dashboard-password-file and exit");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version arrive here as exceptions too; exit prints their text and returns
        // 0. CLI11's various error codes are folded into 2, the status the checks below also use.
        const int rc = app.exit(e);
        return rc == 0 ? 0 : 2;
    }

    // Handled before the --secret-file check, so a hash line can be made without a secret.
    // --password-iterations applies here as well.
    if (hashPassword) {
        std::string password;
        std::getline(std::cin, password);
        // getline removes the '\n' but keeps the '\r' of a CRLF line, which would otherwise become
        // part of the hashed password. It goes before the length check, so eleven letters and a
        // '\r' count as 11 and are refused.
        if (!password.empty() && password.back() == '\r') password.pop_back();
        if (password.size() < 12) {
            std::fprintf(stderr, "error: the operator password needs at least 12 characters\n");
            return 2;
        }
        std::printf("%s\n", Service::OperatorPassword::MakeLine(password, options.PasswordIterations).c_str());
        return 0;
    }
    if (secretFile.empty()) {
        std::fprintf(stderr, "error: --secret-file is required\n");
        return 2;
    }
    std::string error;
    if (!dashboardPasswordFile.empty()) {
        const std::optional<std::string> line = Service::ServiceFiles::ReadText(dashboardPasswordFile);
        if (!line) {
            std::fprintf(stderr, "error: cannot read %s\n", dashboardPasswordFile.c_str());
            return 2;
        }
        options.OperatorPasswordLine = *line;
    }
    // On failure the reason comes back in error, which ParseListen and Bind reuse below for their
    // own messages.
    const std::optional<std::string> secret = Service::ServiceFiles::ReadSecret(secretFile, error);
    if (!secret) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 2;
    }
    options.Secret = *secret;
    if (!configFile.empty()) {
        const std::optional<std::string> text = Service::ServiceFiles::ReadText(configFile);
        if (!text) {
            std::fprintf(stderr, "error: cannot read %s\n", configFile.c_str());
            return 2;
        }
        options.ConfigText = *text;
    }
    // Assigned only when given, so that without --songs the option keeps the default from
    // GameServiceOptions.
    if (!songsFolder.empty()) options.SongsFolder = songsFolder;
    options.LogRequests = !quiet;
    std::string host;
    int port = 0;
    if (!Service::ServiceFiles::ParseListen(listen, host, port, error)) {
        std::fprintf(stderr, "error: --listen: %s\n", error.c_str());
        return 2;
    }
    Platform::Log::SetMinimumLevel(Platform::Log::Level::Info);

    // Signals are taken by this thread alone, so the request threads never see them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Has to happen before the service is constructed: a new thread inherits the signal mask of
    // the thread that creates it, so threads started earlier would still take these signals. A
    // signal that arrives during startup stays pending until sigwait collects it, rather than
    // ending the process halfway.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        // options is moved from here and must not be read afterwards. An exception from opening
        // the store or building the service ends in the catch below with status 1.
        Service::GameService service(Service::OpenStore(db), std::move(options));
        if (!service.Bind(host, port, error)) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            return 1;
        }
        service.Start();
        std::fprintf(stderr, "quillfen-service: %s on %s://%s:%d (%s)\n", QF_VERSION, service.UsesTls() ? "https" : "http",
                     host.c_str(), service.Port(), service.Store().EngineName());
        int received = 0;
        // The main thread sleeps here while the service runs. Which signal came is not looked at,
        // so SIGINT and SIGTERM lead to the same orderly stop.
        sigwait(&signals, &received);
        std::fprintf(stderr, "quillfen-service: stopping\n");
        service.Stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
