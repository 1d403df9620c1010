#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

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

    void Initialize();
    void SignIn();
    void SignOut();

    // "<data folder>/<userID>.png"; empty for an id that cannot be a file name.
    static std::string AvatarPath(const std::string& userID);

protected:
    void OnDestroy() override;

private:
    void OnInitComplete();
    void LoadAvatarFromPath(const std::string& path);
    void RequestAvatar();

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Quillfen
