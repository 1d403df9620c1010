#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class Image;
class PngImage;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen {

// A player's avatar in a round frame: the picture the social login has for the user id, read
// from the data folder's cache or fetched once; until it is there (and for ever when there is
// none) a disc of the player's own colour with the first letter of their name.
class UIAvatarImage : public Platform::Component {
public:
    using Texture = std::shared_ptr<const Platform::PngImage>;

    // The disc, and the picture when there is one.
    Platform::Image* m_image = nullptr;
    // The initial on the disc; hidden under a picture.
    Platform::Text* m_initial = nullptr;

    // Shows the user's avatar: the disc at once, the picture as soon as it is loaded.
    void Show(const std::string& userID, const std::string& userName);
    const std::string& UserID() const { return m_userID; }
    bool ShowsPicture() const;

    // A colour of the player's own, the same for the same user id every time.
    static Platform::Color DiscColor(const std::string& userID);
    static std::string Initial(const std::string& userName);

protected:
    void OnDestroy() override;

private:
    void ShowPicture(const Texture& picture);

    std::string m_userID;
    Texture m_source;
    Texture m_round;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Quillfen
