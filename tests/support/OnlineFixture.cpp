/*
 * Connects the game's online managers to a real service on a loopback port, and counts the events
 * they post. SetUp prepares the scenes, network state and picture hooks, then starts listening; a
 * test calls StartService before SignInAs, which needs the service's address. Requests finish
 * while StepUntil runs frames, so the sign-in waits after each step that depends on an answer.
 */
#include "support/OnlineFixture.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runtime.h"
#include "platform/net/HttpClient.h"

#include "audio/TextureUtility.h"
#include "core/EventDispatcher.h"
#include "online/SocialLoginManager.h"
#include "platform/net/NetworkReachability.h"
#include "platform/services/OnlineSuite.h"
#include "platform/services/SocialLoginService.h"
#include "platform/storage/DataFolder.h"
#include "support/LoopbackServer.h"

namespace QuillfenTest {

using namespace Quillfen;

void OnlineFixture::SetUp() {
    SceneFixture::SetUp();
    Platform::NetworkReachability::SetOffline(false);
    SocialLoginManager::LoadPicture = TextureUtility::LoadTexture;
    SocialLoginManager::SavePicture = TextureUtility::SaveTexture;
    Listen();
}

void OnlineFixture::TearDown() {
    SceneFixture::TearDown();
    // Stopped only after the scenes are shut down. The pointer is null in a test that never
    // started the service.
    if (m_service) m_service->Stop();
}

void OnlineFixture::Listen() {
    // Only these ids are counted; for any other, Count() stays 0.
    for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 25}) {
        const auto event = static_cast<QFEventID>(id);
        EventDispatcher::Instance().RegisterListener(event, [this, event](const std::any& p) {
            ++m_counts[event];
            // Keeps the latest parameter only. LastParameter() throws for an event that was never
            // posted.
            m_parameters[event] = p;
        });
    }
}

void OnlineFixture::StartService(const std::string& configText) {
    Service::GameServiceOptions options;
    options.Secret = "online-test-secret-of-thirty-two-bytes";
    options.ConfigText = configText;
    options.PasswordIterations = 1000;
    options.Threads = 4;
    options.KeepAliveRequests = 1;
    options.LogRequests = false;
    options.ScoreCeiling = 100000;
    const std::string db = "sqlite:" + (Platform::DataFolder::Path() / "service.sqlite").string();
    m_service = std::make_unique<Service::GameService>(Service::OpenStore(db), options);
    std::string error;
    // Port 0 lets the system choose, so the address can be built only after binding. A failure
    // here leaves just this function, not the test that called it.
    ASSERT_TRUE(m_service->Bind("127.0.0.1", 0, error)) << error;
    m_service->Start();
    const std::string url = "http://127.0.0.1:" + std::to_string(m_service->Port());
    Platform::OnlineSuite::Instance().SetAddress(url);
    Platform::SocialLoginService::Instance().SetAddress(url);
}

std::string OnlineFixture::SignInAs(const std::string& name) {
    auto& social = Platform::SocialLoginService::Instance();
    bool created = false;
    social.CreateAccount(name, "a long password", [&](const Platform::SocialLoginService::LoginResult& r) { created = r.Ok(); });
    // A refused account leaves the flag false, so the wait runs to its deadline and the check
    // fails.
    EXPECT_TRUE(StepUntil([&] { return created; }));
    SocialLoginManager::Instance().Initialize();
    EXPECT_TRUE(StepUntil([&] { return social.IsInitialized(); }));
    // Comparing with the earlier count makes a second sign-in wait for its own event: with 1
    // before, it waits for 2.
    const int before = Count(QFEventID::OnlineSignInSuccess);
    social.SetLoginCredentials(name, "a long password");
    SocialLoginManager::Instance().SignIn();
    EXPECT_TRUE(StepUntil([&] { return Count(QFEventID::OnlineSignInSuccess) > before; }));
    return Platform::OnlineSuite::Instance().CurrentUserID();
}

int OnlineFixture::Count(QFEventID id) const {
    auto it = m_counts.find(id);
    return it == m_counts.end() ? 0 : it->second;
}

}  // namespace QuillfenTest
