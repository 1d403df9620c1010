/*
 * Drives the SocialLoginManager singleton against a running SocialLoginService and checks sign-in,
 * sign-out and avatar loading through events, callbacks and request counts. The usual order is
 * StartService, CreateAccount, Start, SetLoginCredentials and SignIn, with the runtime stepped
 * until the awaited event has been seen; SignInAva bundles that path up to the loaded avatar. A
 * request count taken before a call and compared afterwards tells whether a picture came over the
 * network or from memory or the file in the data folder. Event counts in m_counts add up over a
 * test, so a test waiting for a repeated event clears them or compares a Count.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/OnlineFixture.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runtime.h"
#include "platform/net/HttpClient.h"
#include "online/SocialLoginManager.h"
#include "platform/services/SocialLoginService.h"
#include "platform/storage/DataFolder.h"
#include "support/LoopbackServer.h"

namespace QuillfenTest {
namespace {

using namespace Quillfen;
namespace fs = std::filesystem;

class SocialLoginManagerTest : public OnlineFixture {
protected:
    Platform::SocialLoginService& Service() { return Platform::SocialLoginService::Instance(); }
    void CreateAccount(const std::string& name) {
        bool done = false;
        // The callback records only success, so a refused account leaves done false and the wait
        // below fails. A failed ASSERT returns from this helper alone; the calling test goes on
        // with its next line.
        Service().CreateAccount(name, "a long password", [&](const Platform::SocialLoginService::LoginResult& r) { done = r.Ok(); });
        ASSERT_TRUE(StepUntil([&] { return done; }));
    }
    void Start() {
        SocialLoginManager::Instance().Initialize();
        // SignIn needs a started service: before SocialInitSuccess it posts a failure instead, so
        // the helper returns only once the event has been seen.
        ASSERT_TRUE(StepUntil([&] { return Seen(QFEventID::SocialInitSuccess); }));
    }
    // A service, the account "ava", the social login started and signed in, the avatar loaded.
    void SignInAva() {
        StartService();
        CreateAccount("ava");
        Start();
        // The SignIn overload without arguments takes its name and password from the service, so
        // they have to be set before it is called.
        Service().SetLoginCredentials("ava", "a long password");
        SocialLoginManager::Instance().SignIn();
        // The avatar event comes after the sign-in, so waiting for it lets callers rely on the
        // user id, the texture and the cached file together.
        ASSERT_TRUE(StepUntil([&] { return Seen(QFEventID::SocialLoadAvatarSuccess); }));
    }
};

TEST_F(SocialLoginManagerTest, SigningInFetchesTheAvatarAndCachesIt) {
    SignInAva();
    SocialLoginManager& social = SocialLoginManager::Instance();
    EXPECT_TRUE(Seen(QFEventID::SocialSigninSuccess));
    // Vectors compare element by element, so the order of the permissions is checked as well as
    // their names.
    EXPECT_EQ(Service().LastPermissions(), (std::vector<std::string>{"public_profile", "email", "user_friends"}));
    const std::string id = social.UserID();
    ASSERT_FALSE(id.empty());
    ASSERT_NE(social.UserAvatarTexture, nullptr);
    EXPECT_EQ(social.UserAvatarTexture->Width, 128);
    // The cache file sits directly in the data folder and is named after the user id, so for an id
    // of "1" it is "1.png".
    const fs::path cached = Platform::DataFolder::Path() / (id + ".png");
    EXPECT_TRUE(fs::exists(cached));
    EXPECT_EQ(SocialLoginManager::AvatarPath(id), cached.string());
}

TEST_F(SocialLoginManagerTest, AStartWhileSignedInReadsTheCachedAvatarWithoutARequest) {
    SignInAva();

    // The next run: a new manager, the token kept by the service.
    Platform::Node::Destroy(&SocialLoginManager::Instance().GetNode());
    Platform::Runtime::Step(1.0f / 60);
    // The first run already posted both events awaited below. Without this reset the Seen checks
    // would pass on those old counts.
    m_counts.clear();
    const int requests = Service().RequestCount();
    // No frame is stepped after this call, so both events must be posted before Initialize
    // returns, which a network round trip would not allow.
    SocialLoginManager::Instance().Initialize();
    EXPECT_TRUE(Seen(QFEventID::SocialInitSuccess));  // the service had started already
    EXPECT_TRUE(Seen(QFEventID::SocialLoadAvatarSuccess));
    // The count was taken after the first sign-in, so an equal number means the picture was read
    // from the cache file.
    EXPECT_EQ(Service().RequestCount(), requests);
    ASSERT_NE(SocialLoginManager::Instance().UserAvatarTexture, nullptr);
    EXPECT_EQ(SocialLoginManager::Instance().UserAvatarTexture->Height, 128);
}

TEST_F(SocialLoginManagerTest, SigningInBeforeTheStartFailsAndStartsTheService) {
    StartService();
    // Start is left out on purpose. The failure event is checked without a step, so it has to be
    // posted inside SignIn itself.
    SocialLoginManager::Instance().SignIn();
    EXPECT_TRUE(Seen(QFEventID::SocialSigninFailed));
    // Nothing here called Initialize, so the service can only come up because the failed sign-in
    // started it.
    ASSERT_TRUE(StepUntil([&] { return Service().IsInitialized(); }));
}

TEST_F(SocialLoginManagerTest, AWrongPasswordFailsWithoutAnAvatarRequest) {
    StartService();
    CreateAccount("ava");
    Start();
    Service().SetLoginCredentials("ava", "not the password");
    // Taken after the account creation and the start, so that their requests stay out of the
    // difference checked below.
    const int requests = Service().RequestCount();
    SocialLoginManager::Instance().SignIn();
    ASSERT_TRUE(StepUntil([&] { return Seen(QFEventID::SocialSigninFailed); }));
    EXPECT_EQ(Service().RequestCount(), requests + 1);  // the login only
    EXPECT_FALSE(SocialLoginManager::Instance().IsLogged());
}

TEST_F(SocialLoginManagerTest, SigningInAgainSignsOutFirstAndSignOutClearsTheAvatar) {
    StartService();
    CreateAccount("ava");
    CreateAccount("bea");
    Start();
    SocialLoginManager& social = SocialLoginManager::Instance();
    Service().SetLoginCredentials("ava", "a long password");
    social.SignIn();
    // Waiting for the avatar, not just the sign-in, makes sure the first player's picture file is
    // written before the last check looks for it.
    ASSERT_TRUE(StepUntil([&] { return Seen(QFEventID::SocialLoadAvatarSuccess); }));
    const std::string first = social.UserID();
    Service().SetLoginCredentials("bea", "a long password");
    social.SignIn();
    // Signed out at once, before the new answer.
    EXPECT_FALSE(social.IsLogged());
    // Seen would already be true from the first account, so the wait is for the second success.
    // The id compared next then belongs to the new player.
    ASSERT_TRUE(StepUntil([&] { return Count(QFEventID::SocialSigninSuccess) == 2; }));
    EXPECT_NE(social.UserID(), first);

    // The checks after this run without a step: the texture, the user id and the event must all be
    // settled by the time SignOut returns.
    social.SignOut();
    EXPECT_EQ(social.UserAvatarTexture, nullptr);
    EXPECT_TRUE(Seen(QFEventID::SocialSignOut));
    EXPECT_EQ(social.UserID(), "");
    // The cached picture stays for the next sign-in.
    EXPECT_TRUE(fs::exists(Platform::DataFolder::Path() / (first + ".png")));
}

TEST_F(SocialLoginManagerTest, AnAnswerWithoutAPictureKeepsThePreviousAvatar) {
    SignInAva();
    SocialLoginManager& social = SocialLoginManager::Instance();
    // Kept to show at the end that the manager still holds this very texture, not an equal one
    // loaded anew.
    const auto avatar = social.UserAvatarTexture;
    // The picture endpoint now answers text: no picture, no notice.
    LoopbackServer garbage;
    garbage.Serve("/social/me/picture", "not a picture");
    garbage.Start();
    Service().SetAddress(garbage.Url());
    // With the file in place Initialize would read the picture from it and send no request, so the
    // text answer would never be met.
    fs::remove(Platform::DataFolder::Path() / (social.UserID() + ".png"));
    m_counts.clear();
    social.Initialize();
    // Both halves are needed: a hit shows that the request reached the server, and an empty
    // pending count shows that its answer has been dealt with. No event can be awaited, as none is
    // expected.
    ASSERT_TRUE(StepUntil([&] { return garbage.Hits() > 0 && Platform::HttpClient::Instance().PendingCount() == 0; }));
    EXPECT_FALSE(Seen(QFEventID::SocialLoadAvatarSuccess));
    EXPECT_EQ(social.UserAvatarTexture, avatar);
}

TEST_F(SocialLoginManagerTest, AWrongPasswordAndAMissingServiceAreToldApart) {
    StartService();
    CreateAccount("ava");
    Start();
    SocialLoginManager& social = SocialLoginManager::Instance();
    social.SignIn("ava", "not the password");
    // Both attempts end in the same event, so the waits compare exact counts, 1 here and 2 below,
    // and the reason is read from LastSignInFailure.
    ASSERT_TRUE(StepUntil([&] { return Count(QFEventID::SocialSigninFailed) == 1; }));
    EXPECT_EQ(social.LastSignInFailure(), SocialLoginManager::Failure::WrongCredentials);
    // The second attempt uses the right password but an address where nothing listens, so only the
    // connection can be the cause of its failure.
    Service().SetAddress("http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()));
    social.SignIn("ava", "a long password");
    ASSERT_TRUE(StepUntil([&] { return Count(QFEventID::SocialSigninFailed) == 2; }));
    EXPECT_EQ(social.LastSignInFailure(), SocialLoginManager::Failure::Unavailable);
}

TEST_F(SocialLoginManagerTest, AnotherPlayersAvatarIsFetchedOnceCachedAndReadBackFromItsFile) {
    SignInAva();
    CreateAccount("bea");
    const std::string bea = "2";  // the second account of a fresh store
    SocialLoginManager& social = SocialLoginManager::Instance();
    // Shared by all the callbacks below: 2 after the joined request, 3 after the answer from
    // memory, 4 after the read from the file.
    int calls = 0;
    SocialLoginManager::Texture picture;
    const int before = Service().RequestCount();
    social.LoadAvatar(bea, [&](const SocialLoginManager::Texture& t) {
        ++calls;
        picture = t;
    });
    // A second row asking meanwhile shares the one request.
    social.LoadAvatar(bea, [&](const SocialLoginManager::Texture&) { ++calls; });
    ASSERT_TRUE(StepUntil([&] { return calls == 2; }));
    EXPECT_EQ(Service().RequestCount(), before + 1);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width, 128);
    EXPECT_TRUE(fs::exists(Platform::DataFolder::Path() / (bea + ".png")));
    social.LoadAvatar(bea, [&](const SocialLoginManager::Texture&) { ++calls; });
    EXPECT_EQ(calls, 3);  // from memory, at once

    // The next run reads the file, even signed out.
    Platform::Node::Destroy(&social.GetNode());
    Platform::Runtime::Step(1.0f / 60);
    // A signed-out manager sends no avatar request, so the picture below can come only from the
    // file.
    Service().LogOut();
    const int requests = Service().RequestCount();
    SocialLoginManager::Instance().LoadAvatar(bea, [&](const SocialLoginManager::Texture& t) { picture = t; ++calls; });
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(picture->Height, 128);
    EXPECT_EQ(Service().RequestCount(), requests);
}

TEST_F(SocialLoginManagerTest, AnIdThatIsNoPlainFileNameOrAnUnknownPlayerLoadsNothing) {
    SignInAva();
    SocialLoginManager& social = SocialLoginManager::Instance();
    const int requests = Service().RequestCount();
    int calls = 0;
    // Path separators, a dot, a space and too great a length are each refused. The id of 65
    // letters has only permitted characters, so its length alone rules it out.
    for (const std::string& id : std::vector<std::string>{"", "../ava", "a/b", "/etc/passwd", "x.png", std::string(65, 'a'), "id with space"}) {
        EXPECT_FALSE(SocialLoginManager::IsSafeUserID(id)) << id;
        EXPECT_EQ(SocialLoginManager::AvatarPath(id), "") << id;
        social.LoadAvatar(id, [&](const SocialLoginManager::Texture&) { ++calls; });
    }
    EXPECT_EQ(Service().RequestCount(), requests);
    EXPECT_TRUE(SocialLoginManager::IsSafeUserID("user_42-b"));
    // A player the service does not know: asked once, no picture, no file.
    social.LoadAvatar("9999", [&](const SocialLoginManager::Texture&) { ++calls; });
    // A failed load never runs the callback, so there is nothing to wait for but the end of the
    // pending request.
    ASSERT_TRUE(StepUntil([&] { return Platform::HttpClient::Instance().PendingCount() == 0; }));
    EXPECT_EQ(Service().RequestCount(), requests + 1);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(fs::exists(Platform::DataFolder::Path() / "9999.png"));
}

TEST_F(SocialLoginManagerTest, SignedOutNoAvatarIsAskedFor) {
    StartService();
    Start();
    const int requests = Service().RequestCount();
    bool called = false;
    SocialLoginManager::Instance().LoadAvatar("1", [&](const SocialLoginManager::Texture&) { called = true; });
    // A few frames give a request or callback put off to a later frame the chance to show up
    // before the checks.
    for (int i = 0; i < 5; ++i) Platform::Runtime::Step(1.0f / 60);
    EXPECT_FALSE(called);
    EXPECT_EQ(Service().RequestCount(), requests);
}

}  // namespace
}  // namespace QuillfenTest
