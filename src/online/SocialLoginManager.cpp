#include "online/SocialLoginManager.h"

#include <filesystem>

#include "core/EventDispatcher.h"
#include "platform/engine/Log.h"
#include "platform/storage/DataFolder.h"

namespace Quillfen {
namespace {

Platform::SocialLoginService& Service() {
    return Platform::SocialLoginService::Instance();
}

}  // namespace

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

bool SocialLoginManager::IsLogged() const {
    return Service().IsLoggedIn();
}

std::string SocialLoginManager::AvatarPath(const std::string& userID) {
    const auto path = Platform::DataFolder::Resolve(userID + ".png");
    return path ? path->string() : std::string();
}

void SocialLoginManager::Initialize() {
    if (Service().IsInitialized()) {
        OnInitComplete();
        return;
    }
    Service().Init([this, alive = m_alive] {
        if (*alive && Service().IsInitialized()) OnInitComplete();
    });
}

void SocialLoginManager::OnInitComplete() {
    Service().ActivateApp();
    EventDispatcher::Instance().PostEvent(QFEventID::SocialInitSuccess);
    if (!IsLogged()) {
        UserAvatarTexture = nullptr;
        return;
    }
    const std::string userID = UserID();
    if (!userID.empty()) LoadAvatarFromPath(AvatarPath(userID));
}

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
        if (!*alive || !result.Texture) return;
        UserAvatarTexture = std::make_shared<const Platform::PngImage>(*result.Texture);
        const std::string userID = UserID();
        if (!userID.empty()) {
            const std::string path = AvatarPath(userID);
            if (path.empty() || !SavePicture || !SavePicture(*UserAvatarTexture, path))
                Platform::Log::Warning("the avatar of user " + userID + " was not cached");
        }
        EventDispatcher::Instance().PostEvent(QFEventID::SocialLoadAvatarSuccess);
    });
}

void SocialLoginManager::SignIn() {
    if (!Service().IsInitialized()) {
        Initialize();
        EventDispatcher::Instance().PostEvent(QFEventID::SocialSigninFailed);
        return;
    }
    if (IsLogged()) Service().LogOut();
    Service().LogInWithReadPermissions(
        {"public_profile", "email", "user_friends"},
        [this, alive = m_alive](const Platform::SocialLoginService::LoginResult&) {
            if (!*alive) return;
            if (IsLogged()) {
                RequestAvatar();
                EventDispatcher::Instance().PostEvent(QFEventID::SocialSigninSuccess);
            } else {
                EventDispatcher::Instance().PostEvent(QFEventID::SocialSigninFailed);
            }
        });
}

void SocialLoginManager::SignOut() {
    Service().LogOut();
    UserAvatarTexture = nullptr;
    EventDispatcher::Instance().PostEvent(QFEventID::SocialSignOut);
}

}  // namespace Quillfen
