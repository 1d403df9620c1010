#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/SingletonMono.h"
#include "platform/services/PngImage.h"
#include "platform/services/SocialLoginService.h"

namespace Quillfen {

// Signs the player in with the social-login service, keeps the avatar (fetched at 128 x 128 and
// cached as "<userid>.png" in the data folder) and announces each step on the event bus.
class SocialLoginManager : public SingletonMono<SocialLoginManager> {
public:
    using Texture = std::shared_ptr<const Platform::PngImage>;
    using AccessToken = Platform::SocialLoginService::AccessToken;
    using Failure = Platform::SocialLoginService::Failure;

    static constexpr const char* AVATAR_REQUEST = "/me/picture?type=square&height=128&width=128";

    // Picture files are read and written by the game's texture utilities, which the game hands
    // over when it starts (they live with the file storage, which reports to the online
    // subsystem, so this folder cannot reach them itself). Without them nothing is cached.
    static inline std::function<Texture(const std::string& filePath)> LoadPicture;
    static inline std::function<bool(const Platform::PngImage& picture, const std::string& filePath)> SavePicture;

    Texture UserAvatarTexture;

    // The user id of the current token when signed in, else empty.
    std::string UserID() const;
    std::optional<AccessToken> CurrentAccessToken() const;
    bool IsLogged() const;

    // The name of the signed-in account, else empty.
    std::string UserName() const;

    void Initialize();
    void SignIn();
    // The sign-in page's answer: the name and password typed by the player, then SignIn().
    void SignIn(const std::string& name, const std::string& password);
    void SignOut();
    // A new account on the provider; done runs on the main thread with Failure::None on success.
    void CreateAccount(const std::string& name, const std::string& password, std::function<void(Failure)> done);
    // Why the last SignIn ended in SocialSigninFailed (None after a success).
    Failure LastSignInFailure() const { return m_lastFailure; }

    // "<data folder>/<userID>.png"; empty for an id that cannot be a file name.
    static std::string AvatarPath(const std::string& userID);
    // Letters, digits, '_' and '-', at most 64: an id that names a file of the data folder and
    // nothing else, whoever sent it.
    static bool IsSafeUserID(const std::string& userID);

    // Any player's avatar (the leaderboard's rows): from memory, else the cache file, else asked
    // of the provider once and cached. done runs with the picture, at once when it is at hand,
    // and is never called when there is none (no sign-in, an unknown player, a refused id).
    void LoadAvatar(const std::string& userID, std::function<void(const Texture&)> done);
    // The graph path of a player's picture.
    static std::string AvatarRequestFor(const std::string& userID);

protected:
    void OnDestroy() override;

private:
    void OnInitComplete();
    void LoadAvatarFromPath(const std::string& path);
    void RequestAvatar();

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    Failure m_lastFailure = Failure::None;
    // Players' avatars loaded this run, and the callers waiting for one being fetched.
    std::map<std::string, Texture> m_avatars;
    std::map<std::string, std::vector<std::function<void(const Texture&)>>> m_waitingAvatars;
};

}  // namespace Quillfen
