/*
 * Adds a command that plays a packaged song in a window and asks for one ad over it. The parsed
 * options become window-play options plus a per-frame hook, which sets up the ads manager on frame
 * 1 and asks for the ad from frame 120 on. The continue kind asks for nothing itself: it lets the
 * level halt and aims the screenshot at that moment. The outcome of the run becomes the exit code.
 */
#include "app/AdsCommands.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

#include "ads/AdsManager.h"
#include "ads/IAdsController.h"
#include "app/CommandContext.h"
#include "app/WindowPlay.h"
#include "data/GameManager.h"

namespace Quillfen::App {
namespace {

struct AdsShowOptions {
    std::string kind;
    bool landscape = false;
    std::string screenshot;
    // At 60 frames a second the ad is asked for after 2 s, so a picture at 3 s leaves it about one
    // second to appear. For the continue kind the same value counts from the halt.
    double at = 3;
    int bannerPosition = 1;
};

// When the ad is asked for: the song has started and the service has filled its first ads.
constexpr long kShowFrame = 120;

int RunAdsShow(const AdsShowOptions& o) {
    // Checked before the window opens; past this point an unlisted kind would fall into the
    // interstitial branch below.
    if (o.kind != "interstitial" && o.kind != "rewarded" && o.kind != "banner" && o.kind != "continue") {
        std::fprintf(stderr, "error: unknown ad kind '%s' (interstitial, rewarded, banner or continue)\n",
                     o.kind.c_str());
        return 2;
    }
    const auto songs = WindowPlay::PackagedSongs();
    if (songs.empty()) {
        std::fprintf(stderr, "error: no packaged song to play\n");
        return 2;
    }
    WindowPlay::Options play;
    play.songId = songs.front();
    play.screenshotPath = o.screenshot;
    play.screenshotAt = o.at;
    if (o.kind == "continue") {
        // Nobody steers, so the level soon halts and offers the continue; the picture is taken
        // --at seconds after the halt.
        play.screenshotMoment = WindowPlay::Options::Moment::Halt;
        play.momentDelay = o.at;
    } else {
        play.autoplay = true;
    }
    if (o.landscape) {
        play.windowWidth = 960;
        play.windowHeight = 540;
    }
    const std::string kind = o.kind;
    const int bannerPosition = o.bannerPosition;
    // The hook's call operator is const, so the flag sits behind a pointer; copies of the hook
    // share it, which keeps the ad to one request.
    auto asked = std::make_shared<bool>(false);
    play.beforeFrame = [kind, bannerPosition, asked](long frame) {
        auto& ads = AdsManager::Instance();
        if (frame == 1) {
            RemoteConfigDataModel record = GameManager::Instance().RemoteConfigData();
            record.BannerPosition = kind == "banner" ? bannerPosition : 0;
            ads.SetupConfig(record);
        }
        // An interstitial that is not loaded returns before the flag is set, so the hook tries
        // again on the next frame. With no controller the flag is set and no ad is asked for.
        if (frame < kShowFrame || *asked || kind == "continue") return;
        if (kind == "banner") {
            ads.GetBannerHeight();
            ads.ShowBanner();
        } else if (kind == "rewarded") {
            ads.ViewRewardedVideo({}, {}, {}, false);
        } else if (AdsManager::CurrentAdsController != nullptr) {
            // Straight to the network, as soon as it has filled: the policy's first-run grace
            // would hold it back 30 s.
            if (!AdsManager::CurrentAdsController->IsInterstitialAdsLoaded()) return;
            AdsManager::CurrentAdsController->ShowInterstitialAds();
        }
        *asked = true;
    };
    const WindowPlay::Result result = WindowPlay::Run(play);
    if (result.status != WindowPlay::Status::Played) {
        std::fprintf(stderr, "error: %s\n", result.message.c_str());
        return 2;
    }
    // The result reports play and picture separately, so a run that played but took no picture
    // still fails the command.
    if (!o.screenshot.empty() && !result.screenshotTaken) {
        std::fprintf(stderr, "error: no screenshot was taken\n");
        return 2;
    }
    return 0;
}

}  // namespace

void AddAdsCommands(CLI::App& app, CommandContext& context, int& exitCode) {
    // Shared with the callback, because parsing fills the options after this function has
    // returned. The context and exitCode are held by reference and must outlive the parse.
    auto options = std::make_shared<AdsShowOptions>();
    auto* ads = app.add_subcommand("ads", "Try the house-ad service");
    auto* show = ads->add_subcommand("show", "Show an ad over a song in the window");
    show->add_option("kind", options->kind, "interstitial, rewarded, banner or continue (a level that halts)")->required();
    show->add_flag("--landscape", options->landscape, "A landscape window instead of a portrait one");
    show->add_option("--banner-position", options->bannerPosition, "1 bottom, 2 top")->check(CLI::Range(1, 2));
    show->add_option("--screenshot", options->screenshot, "Write a PNG of the window (with --at), then stop");
    show->add_option("--at", options->at, "Seconds into the run for --screenshot (3)");
    ads->require_subcommand(1);
    show->callback([&context, &exitCode, options]() {
        ApplyCommonOptions(context);
        exitCode = RunAdsShow(*options);
    });
}

}  // namespace Quillfen::App
