/*
 * Runs a UI script against a full game session. The script is read and parsed completely before
 * the game starts, so a bad last line costs no run. Play then ties a ScriptRunner to a
 * GameSession: the session calls the runner once per frame, and the runner acts on the game
 * through the callbacks of its host. When the runner has finished it stops the session, and its
 * exit code becomes that of the command.
 */
#include "app/ScriptCommand.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/CommandContext.h"
#include "app/GameSession.h"
#include "app/HeadlessPlay.h"
#include "app/OnlineConnection.h"
#include "app/ScriptParser.h"
#include "app/ScriptRunner.h"

namespace Quillfen::App {
namespace {

// 1,048,576 bytes; a script of exactly this size is still accepted.
constexpr std::streamsize kMaxScriptBytes = 1 << 20;

bool ReadScript(const std::string& file, std::string& text, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + file;
        return false;
    }
    std::ostringstream out;
    out << in.rdbuf();
    text = out.str();
    if (static_cast<std::streamsize>(text.size()) > kMaxScriptBytes) {
        error = "the script " + file + " is larger than 1 MB";
        return false;
    }
    return true;
}

// One run of the game from its first scene with the script as its driver.
GameSession::Result Play(const std::vector<ScriptStep>& steps, bool headless, int& exitCode) {
    GameSession::Options options;
    options.headless = headless;
    options.unattended = true;
    GameSession session(options);
    // Set by the first frame callback below; until then the host callbacks find null and do
    // nothing, or refuse.
    GameSession* current = nullptr;
    ScriptRunner::Host host;
    host.output = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        // Flushed per line, so a program reading the output through a pipe sees each event as it
        // happens.
        std::fflush(stdout);
    };
    host.back = [&] {
        if (current != nullptr) current->PressKey(GameSession::Key::Back);
    };
    host.autoplay = [&](bool on) {
        if (current != nullptr) current->SetAutoplay(on);
    };
    host.screenshot = [&](const std::string& path, ScriptRunner::ScreenshotDone done) {
        // False tells the runner that no picture will come, and it fails the step instead of
        // waiting for one.
        if (current == nullptr || !current->CanDraw()) return false;
        current->RequestScreenshot(path, std::move(done));
        return true;
    };
    host.levelReport = [] { return HeadlessPlay::ToJson(HeadlessPlay::LevelLeft()); };
    ScriptRunner runner(steps, std::move(host));
    GameSession::Result result = session.Run([&](GameSession& s) {
        current = &s;
        runner.Frame(s.Seconds());
        if (runner.Finished()) s.Stop(runner.ExitCode());
    });
    // A game that ends with steps left over counts as a failed script; Abort does nothing when the
    // runner had already finished. The other outcomes are reported by RunScript.
    if (result.status == GameSession::Status::Ended) runner.Abort("the game stopped before this step was done");
    // Read after Abort, which can still turn the run into a failed one.
    exitCode = runner.ExitCode();
    return result;
}

}  // namespace

int RunScript(const CommandContext& context, const std::string& file, bool headless) {
    ApplyCommonOptions(context);
    std::string text, error;
    if (!ReadScript(file, text, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 2;
    }
    const ScriptParser::Result parsed = ScriptParser::Parse(text);
    if (parsed.error) {
        std::fprintf(stderr, "error: %s: %s\n", file.c_str(), parsed.error->message.c_str());
        return 2;
    }
    // A script plays the game as it starts for a player: with its online services.
    std::string onlineError;
    // A failed connection is only a warning, and the script runs all the same.
    if (!OnlineConnection::Connect(context.onlineUrl, onlineError))
        std::fprintf(stderr, "warning: playing without online services: %s\n", onlineError.c_str());
    int exitCode = ScriptRunner::kExitPassed;
    GameSession::Result result = Play(parsed.steps, headless, exitCode);
    if (result.status == GameSession::Status::NoDisplay && !headless) {
        std::fprintf(stderr, "%s: running the script headless\n", result.message.c_str());
        // A second Play builds a new session and a new runner, so the script starts again from its
        // first step, and the exit code of the first attempt is overwritten.
        result = Play(parsed.steps, true, exitCode);
    }
    if (result.status == GameSession::Status::Failed) {
        std::fprintf(stderr, "error: %s\n", result.message.c_str());
        return 2;
    }
    return exitCode;
}

void AddScriptCommand(CLI::App& app, CommandContext& context, int& exitCode) {
    auto* cmd = app.add_subcommand("script", "Play a UI script against the game, printing one JSON line per event");
    // Shared with the callback, because the parser fills both values in after this function has
    // returned.
    auto file = std::make_shared<std::string>();
    auto headless = std::make_shared<bool>(false);
    cmd->add_option("FILE", *file, "The script: one step per line")->required();
    cmd->add_flag("--headless", *headless, "No window: the virtual clock, faster than real time, drawn offscreen");
    // --headless may also come before the command's name, as a shared option.
    cmd->callback([&context, &exitCode, file, headless] {
        exitCode = RunScript(context, *file, *headless || context.session.headless);
    });
}

}  // namespace Quillfen::App
