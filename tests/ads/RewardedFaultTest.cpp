/*
 * Drives rewarded ad requests through a simulated ad service that fails in chosen ways, and checks
 * that each request ends in one outcome. A test adjusts the service settings, starts the ads,
 * makes a request and steps time forward, then compares the callback counts, the logged events and
 * the overlay counters. The settings go in before the ads start, so that the first load already
 * meets the fault. Hooks on AdsManager are static and hold references to test data, so they are
 * cleared before that data goes away.
 */
#include <memory>

#include "AdsHarness.h"
#include "core/EventDispatcher.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"

using namespace QuillfenTest;
using Quillfen::AdsManager;
using Quillfen::Platform::AdService;
using Quillfen::Platform::AdServiceSettings;

namespace {

// Counts how often the loading overlay is raised and lowered, in place of a real one.
class RewardedFaultTest : public AdsHarness {
protected:
    void SetUp() override {
        AdsHarness::SetUp();
        AdsManager::LoadingOverlay.show = [this] { ++overlayShown; };
        AdsManager::LoadingOverlay.hide = [this] { ++overlayHidden; };
    }
    // The hooks capture this fixture, so they must not outlive it.
    void TearDown() override { AdsManager::LoadingOverlay = {}; }

    // Whatever happened, the game is free again: no ad on the screen, no overlay, no request held.
    void ExpectSettled() {
        EXPECT_FALSE(AdService::Presentation().has_value());
        // Equal counts cover both cases: an overlay that never came up, and one that was lowered
        // as often as it was raised.
        EXPECT_EQ(overlayShown, overlayHidden);
        EXPECT_FALSE(AdsManager::Instance().IsRewardedInProgress());
        EXPECT_FALSE(AdsManager::Instance().IsWaitingForRewarded());
    }

    int overlayShown = 0;
    int overlayHidden = 0;
};

// One way for the service to misbehave, with the number of calls expected on each of the three
// callbacks. In every row of the table these add up to one.
struct Fault {
    const char* name;
    void (*change)(AdServiceSettings&);
    int success, failure, notShown;
    bool waited;  // the loading overlay was raised
};

}  // namespace

namespace {

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Fault; failures
// then print the row's name.
void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.name;
}

// The two slow fills lie on either side of the wait of about 5 s: a load of 4 s still ends in a
// reward, one of 8 s in no ad. The names become parts of test names, so they must be unique and
// hold only letters, digits and underscores.
const Fault kFaults[] = {
    {"FaultFree", [](AdServiceSettings&) {}, 1, 0, 0, false},
    {"NoFill", [](AdServiceSettings& s) { s.FillRate = 0; }, 0, 0, 1, true},
    {"SlowFillPastTheWait", [](AdServiceSettings& s) { s.LoadLatency = 8; }, 0, 0, 1, true},
    {"SlowFillWithinTheWait", [](AdServiceSettings& s) { s.LoadLatency = 4; }, 1, 0, 0, true},
    {"ShowFailure", [](AdServiceSettings& s) { s.ShowFailureRate = 1; }, 0, 1, 0, false},
    {"ClosedBeforeTheReward", [](AdServiceSettings& s) { s.CloseBeforeRewardRate = 1; }, 0, 1, 0, false},
    {"RewardAndCloseReportedTwice", [](AdServiceSettings& s) { s.DoubleNotificationRate = 1; }, 1, 0, 0, false},
    {"RewardJustAfterTheClose",
     [](AdServiceSettings& s) {
         s.LateNotificationRate = 1;
         // A reward 0.03 s after the close still counts, because the check that follows a close
         // has not yet settled the outcome.
         s.LateNotificationDelay = 0.03f;
     },
     1, 0, 0, false},
    {"RewardAfterTheCloseCheck",
     [](AdServiceSettings& s) {
         s.LateNotificationRate = 1;
         // Half a second is past that check: the request has already failed, and the late reward
         // must not turn it into a success as well.
         s.LateNotificationDelay = 0.5f;
     },
     0, 1, 0, false},
    {"LateAndDoubled",
     [](AdServiceSettings& s) {
         s.LateNotificationRate = 1;
         s.DoubleNotificationRate = 1;
         s.LateNotificationDelay = 0.03f;
     },
     1, 0, 0, false},
};

class RewardedFaultTableTest : public RewardedFaultTest, public ::testing::WithParamInterface<Fault> {};

}  // namespace

TEST_P(RewardedFaultTableTest, EndsInOneOutcomeWithAtMostOneReward) {
    const Fault& f = GetParam();
    AdServiceSettings settings = QuickAds();
    f.change(settings);
    AdService::SetSettings(settings);
    StartAds();
    RewardedOutcome out;
    RequestRewarded(out);
    // Twelve seconds outlast the slowest load, 8 s, so an ad that arrives after the request was
    // given up would still show in the counts below.
    StepSeconds(12);
    EXPECT_EQ(out.success, f.success);
    EXPECT_EQ(out.failure, f.failure);
    EXPECT_EQ(out.notShown, f.notShown);
    EXPECT_EQ(overlayShown > 0, f.waited);
    EXPECT_EQ(Logged("view_ads_rewarded_video_success"), f.success);
    // An ad closed before its reward is logged with the same reason as one that failed to show.
    EXPECT_EQ(Logged("view_ads_rewarded_video_failed", "show_failed"), f.failure);
    EXPECT_EQ(Logged("view_ads_rewarded_video_failed", "not_ready"), f.notShown);
    ExpectSettled();
}

INSTANTIATE_TEST_SUITE_P(Faults, RewardedFaultTableTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// The empty fill alone would raise the overlay, as the NoFill row shows; being offline is what
// skips the wait.
TEST_F(RewardedFaultTest, NoNetworkGoesStraightToTheNoAdPathWithoutTheOverlay) {
    AdServiceSettings settings = QuickAds();
    settings.FillRate = 0;
    AdService::SetSettings(settings);
    StartAds();
    Quillfen::Platform::NetworkReachability::SetOffline(true);
    int notices = 0;
    AdsManager::ShowNoAdsNotice = [&notices] { ++notices; };
    RewardedOutcome out;
    RequestRewarded(out, true);
    Step(2);
    EXPECT_EQ(out.notShown, 1);
    EXPECT_EQ(overlayShown, 0);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(Logged("view_ads_rewarded_video_failed", "not_ready"), 1);
    // The hook refers to a local counter, so it is cleared before the test returns.
    AdsManager::ShowNoAdsNotice = nullptr;
}

// Both requests hear that no ad was shown, but the single notice belongs to the second, which
// passes true.
TEST_F(RewardedFaultTest, WithoutWaitingTheNoticeShowsOnlyWhenAskedFor) {
    StartAdsWithoutFill(false);
    int notices = 0;
    AdsManager::ShowNoAdsNotice = [&notices] { ++notices; };
    RewardedOutcome quiet, loud;
    RequestRewarded(quiet, false);
    Step(2);
    RequestRewarded(loud, true);
    Step(2);
    EXPECT_EQ(quiet.notShown, 1);
    EXPECT_EQ(loud.notShown, 1);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(overlayShown, 0);
    AdsManager::ShowNoAdsNotice = nullptr;
}

TEST_F(RewardedFaultTest, TheWaitPollsEveryFifthOfASecondAndGivesUpAfterTheLimit) {
    AdServiceSettings settings = QuickAds();
    settings.FillRate = 0;
    AdService::SetSettings(settings);
    StartAds();
    int started = 0, completed = 0;
    auto& bus = Quillfen::EventDispatcher::Instance();
    bus.RegisterListener(Quillfen::QFEventID::AdsStartWaitToShow, [&](const std::any&) { ++started; });
    bus.RegisterListener(Quillfen::QFEventID::AdsWaitCompleted, [&](const std::any&) { ++completed; });
    RewardedOutcome out;
    RequestRewarded(out);
    // The start event is sent from within the request, before any time is stepped.
    EXPECT_EQ(started, 1);
    StepSeconds(5.0f);
    EXPECT_EQ(out.Total(), 0);  // still waiting at 5 s
    // The further half second carries the wait past its limit, and the two steps let the outcome
    // arrive.
    StepSeconds(0.5f);
    Step(2);
    EXPECT_EQ(out.notShown, 1);
    EXPECT_EQ(completed, 1);
    ExpectSettled();
}

// The second request is turned away rather than queued. The total of two shows that neither caller
// is answered twice.
TEST_F(RewardedFaultTest, ASecondRequestWhileOneRunsFindsNoAdAndTheFirstStillRewardsOnce) {
    StartAds();
    RewardedOutcome first, second;
    RequestRewarded(first);
    RequestRewarded(second);
    StepSeconds(6);
    EXPECT_EQ(first.success, 1);
    EXPECT_EQ(second.notShown, 1);
    EXPECT_EQ(first.Total() + second.Total(), 2);
    ExpectSettled();
}

namespace {

// A scene object whose callbacks must not outlive it.
class RewardReceiver : public Quillfen::Platform::Component {
public:
    // Callbacks hold a weak reference to this flag. They find it false once the node is destroyed,
    // or find nothing once the component's memory is freed.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    // Static, so the count can still be read after the component is gone.
    static inline int rewards = 0;

protected:
    void OnDestroy() override { *alive = false; }
};

}  // namespace

// The outcome is still delivered once after the scene change, but the callback finds its receiver
// dead and grants nothing.
TEST_F(RewardedFaultTest, AnOutcomeAfterTheSceneWasLeftReachesNothingThatIsGone) {
    using Quillfen::Platform::SceneLoader;
    SceneLoader::RegisterBuilder(7, "Level", [](Quillfen::Platform::Scene& scene) {
        scene.CreateNode("Receiver")->AddComponent<RewardReceiver>();
    });
    SceneLoader::RegisterBuilder(8, "Result", [](Quillfen::Platform::Scene&) {});
    SceneLoader::LoadScene(7);
    StartAds();
    auto* receiver = SceneLoader::ActiveScene()->RootNodes()[0]->GetComponent<RewardReceiver>();
    std::weak_ptr<bool> token = receiver->alive;
    int outcomes = 0;
    AdsManager::Instance().ViewRewardedVideo(
        [token, &outcomes] {
            ++outcomes;
            if (auto alive = token.lock(); alive && *alive) ++RewardReceiver::rewards;
        },
        [&outcomes] { ++outcomes; }, [&outcomes] { ++outcomes; }, false);
    StepSeconds(1);
    // The change destroys the receiver between the request and its outcome.
    SceneLoader::LoadScene(8);  // the level is left while the ad plays
    StepSeconds(6);
    EXPECT_EQ(outcomes, 1);
    EXPECT_EQ(RewardReceiver::rewards, 0);
    ExpectSettled();
    // Nothing is held: the next request is served.
    RewardedOutcome next;
    // Gives the service time to load another ad, so that a refusal could only come from a request
    // still held.
    StepSeconds(3);
    RequestRewarded(next);
    StepSeconds(6);
    EXPECT_EQ(next.success, 1);
}

TEST_F(RewardedFaultTest, CallersThatHandleNoAdThemselvesHearOfItOnceWithoutTheNotice) {
    StartAdsWithoutFill(false);
    int notices = 0, notShown = 0, notAvailable = 0, granted = 0;
    AdsManager::ShowNoAdsNotice = [&notices] { ++notices; };
    // Success and failure share one counter, since neither may be called. The fourth argument is a
    // callback here instead of the notice flag: the caller takes over the no-ad case, so both of
    // the last two callbacks run and the notice stays away.
    AdsManager::Instance().ViewRewardedVideo([&] { ++granted; }, [&] { ++granted; }, [&] { ++notShown; },
                                             [&] { ++notAvailable; });
    EXPECT_EQ(notAvailable, 0) << "later, on the main thread";
    Step(2);
    EXPECT_EQ(notShown, 1);
    EXPECT_EQ(notAvailable, 1);
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(notices, 0);
    AdsManager::ShowNoAdsNotice = nullptr;
}
