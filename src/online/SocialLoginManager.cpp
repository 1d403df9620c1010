/*
 * Wraps the platform's social-login service for the game: start-up, sign-in and sign-out, account
 * creation, and pictures for the signed-in account and for other players. Initialize leads to
 * OnInitComplete, which shows the cached avatar or falls back to RequestAvatar; a successful
 * SignIn requests a fresh one. LoadAvatar is a separate path with its own memory cache and waiting
 * list, though both paths share the picture files named by AvatarPath. Service callbacks may come
 * back after the manager is destroyed, so they carry a copy of m_alive and test it before they
 * touch any member.
 */
#include "online/SocialLoginManager.h"

#include <filesystem>

#include "core/EventDispatcher.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"

namespace Quillfen {
namespace {

// Largest width or height LoadAvatar accepts from the provider: four times the 128 it asks for.
constexpr int kMaxAvatarSize = 512;

Platform::SocialLoginService& Service() {
    return Platform::SocialLoginService::Instance();
}

}  // namespace

// Callbacks still in flight share this flag, not the manager, so they can read false from it even
// after the manager's memory is gone.
void SocialLoginManager::OnDestroy() {
    *m_alive = false;
    SingletonMono::OnDestroy();
}

std::string SocialLoginManager::UserID() const {
    const auto token = CurrentAccessToken();
    return token ? token->UserId : std::string();
}

std::optional<SocialLoginManager::AccessToken> SocialLoginManager::CurrentAccessToken() const {
    return Service().CurrentAccessToken();
}

std::string SocialLoginManager::UserName() const {
    const auto token = CurrentAccessToken();
    return token ? token->UserName : std::string();
}

bool SocialLoginManager::IsLogged() const {
    return Service().IsLoggedIn();
}

// The character ranges are spelled out, so the locale has no say in them. Dots and slashes are
// refused: "../save" fails at its first character, while "player_7" passes.
bool SocialLoginManager::IsSafeUserID(const std::string& userID) {
    if (userID.empty() || userID.size() > 64) return false;
    for (const char c : userID) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok) return false;
    }
    return true;
}

// Also empty when the data folder cannot resolve the name, so callers need only one test for both
// cases.
std::string SocialLoginManager::AvatarPath(const std::string& userID) {
    if (!IsSafeUserID(userID)) return {};
    const auto path = Platform::DataFolder::Resolve(userID + ".png");
    return path ? path->string() : std::string();
}

std::string SocialLoginManager::AvatarRequestFor(const std::string& userID) {
    return "/" + userID + "/picture?type=square&height=128&width=128";
}

void SocialLoginManager::LoadAvatar(const std::string& userID, std::function<void(const Texture&)> done) {
    // Checking the path first keeps a refused id out of the maps, the disk and the provider's
    // request text.
    const std::string path = AvatarPath(userID);
    if (path.empty()) return;
    if (const auto it = m_avatars.find(userID); it != m_avatars.end()) {
        if (done) done(it->second);
        return;
    }
    // With an error code, exists() reports a file system error as false instead of throwing, and
    // the search moves on to the provider.
    std::error_code ec;
    if (LoadPicture && std::filesystem::exists(path, ec)) {
        // A cache file that does not load is treated like a missing one, and the picture is
        // fetched again.
        if (Texture picture = LoadPicture(path)) {
            m_avatars[userID] = picture;
            if (done) done(picture);
            return;
        }
    }
    // Only a signed-in player may ask the provider.
    if (!IsLogged()) return;
    auto& waiting = m_waitingAvatars[userID];
    waiting.push_back(std::move(done));
    // The first caller for an id makes the size 1 and sends the request; a second makes it 2 and
    // only waits for the same answer. An empty done is stored too, so it counts as well.
    if (waiting.size() > 1) return;  // already asked
    Service().API(AvatarRequestFor(userID), [this, alive = m_alive, userID](const Platform::SocialLoginService::GraphResult& result) {
        if (!*alive) return;
        // The list is taken out before anything else, so a failed fetch leaves no entry behind and
        // a later call can ask again. It also means a caller that re-enters LoadAvatar cannot
        // change the vector being walked below.
        auto callers = std::move(m_waitingAvatars[userID]);
        m_waitingAvatars.erase(userID);
        // An avatar is a small square; anything else is not one.
        if (!result.Texture || result.Texture->Width > kMaxAvatarSize || result.Texture->Height > kMaxAvatarSize) return;
        Texture picture = std::make_shared<const Platform::PngImage>(*result.Texture);
        // Stored before the callers run, so one that asks again for this id is answered from
        // memory. A failed save below does not matter to them either.
        m_avatars[userID] = picture;
        if (SavePicture) SavePicture(*picture, AvatarPath(userID));
        for (auto& caller : callers) {
            if (caller) caller(picture);
        }
    });
}

void SocialLoginManager::Initialize() {
    if (Service().IsInitialized()) {
        OnInitComplete();
        return;
    }
    Service().Init([this, alive = m_alive] {
        // The callback also runs through this test because finishing Init does not by itself mean
        // that it succeeded.
        if (*alive && Service().IsInitialized()) OnInitComplete();
    });
}

void SocialLoginManager::OnInitComplete() {
    Service().ActivateApp();
    // Posted whether or not somebody is signed in; listeners that care must ask IsLogged.
    EventDispatcher::Instance().PostEvent(QFEventID::SocialInitSuccess);
    if (!IsLogged()) {
        UserAvatarTexture = nullptr;
        return;
    }
    const std::string userID = UserID();
    if (!userID.empty()) LoadAvatarFromPath(AvatarPath(userID));
}

// A cached picture is used without asking the provider. An empty path, a missing file, no
// LoadPicture or a failed load all end in RequestAvatar.
void SocialLoginManager::LoadAvatarFromPath(const std::string& path) {
    std::error_code ec;
    if (!path.empty() && std::filesystem::exists(path, ec) && LoadPicture) {
        if (Texture picture = LoadPicture(path)) {
            UserAvatarTexture = std::move(picture);
            EventDispatcher::Instance().PostEvent(QFEventID::SocialLoadAvatarSuccess);
            return;
        }
    }
    RequestAvatar();
}

void SocialLoginManager::RequestAvatar() {
    Service().API(AVATAR_REQUEST, [this, alive = m_alive](const Platform::SocialLoginService::GraphResult& result) {
        // Without a picture in the answer the current avatar stays and no event is posted.
        if (!*alive || !result.Texture) return;
        UserAvatarTexture = std::make_shared<const Platform::PngImage>(*result.Texture);
        const std::string userID = UserID();
        if (!userID.empty()) {
            const std::string path = AvatarPath(userID);
            // The tests run left to right, so SavePicture is called only when it is set and there
            // is a path. Failing to cache only logs a warning; the avatar is still announced.
            if (path.empty() || !SavePicture || !SavePicture(*UserAvatarTexture, path))
                Platform::Log::Warning("the avatar of user " + userID + " was not cached");
        }
        EventDispatcher::Instance().PostEvent(QFEventID::SocialLoadAvatarSuccess);
    });
}

void SocialLoginManager::SignIn() {
    if (!Service().IsInitialized()) {
        Initialize();
        // Set before the event is posted, so a listener can read the reason from
        // LastSignInFailure. The attempt is not resumed once start-up completes; SignIn must be
        // called again.
        m_lastFailure = Failure::NotStarted;
        EventDispatcher::Instance().PostEvent(QFEventID::SocialSigninFailed);
        return;
    }
    // Ends the old session first, so that IsLogged in the callback speaks of the new attempt.
    // Calling the service directly posts no SocialSignOut.
    if (IsLogged()) Service().LogOut();
    Service().LogInWithReadPermissions(
        {"public_profile", "email", "user_friends"},
        [this, alive = m_alive](const Platform::SocialLoginService::LoginResult& result) {
            if (!*alive) return;
            if (IsLogged()) {
                m_lastFailure = Failure::None;
                RequestAvatar();
                EventDispatcher::Instance().PostEvent(QFEventID::SocialSigninSuccess);
            } else {
                // A result without a session may still carry the reason None; it becomes
                // Unavailable, so that None keeps meaning success.
                m_lastFailure = result.Reason == Failure::None ? Failure::Unavailable : result.Reason;
                EventDispatcher::Instance().PostEvent(QFEventID::SocialSigninFailed);
            }
        });
}

void SocialLoginManager::SignIn(const std::string& name, const std::string& password) {
    // Before the start the attempt fails at once: the password is not kept for later.
    if (Service().IsInitialized()) Service().SetLoginCredentials(name, password);
    SignIn();
}

void SocialLoginManager::CreateAccount(const std::string& name, const std::string& password,
                                       std::function<void(Failure)> done) {
    // Creating an account leaves m_lastFailure alone and posts no event; the outcome goes to done
    // alone.
    Service().CreateAccount(name, password,
                            [alive = m_alive, done = std::move(done)](const Platform::SocialLoginService::LoginResult& r) {
                                if (*alive && done) done(r.Reason);
                            });
}

void SocialLoginManager::SignOut() {
    Service().LogOut();
    // Cleared before the event, so listeners already find no avatar. Other players' pictures in
    // m_avatars are kept.
    UserAvatarTexture = nullptr;
    EventDispatcher::Instance().PostEvent(QFEventID::SocialSignOut);
}

}  // namespace Quillfen
