#pragma once

#include <cstdint>
#include <string>

#include "data/LeaderboardSongData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Quillfen::Platform {
class Image;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen {

class UIAvatarImage;

// One leaderboard row: avatar, position, name and score.
class UIPopUpLeaderboardSongItem : public Platform::Component {
public:
    Platform::Image* m_imgAvatar = nullptr;
    // The initial shown on the avatar.
    Platform::Text* m_txtAvatar = nullptr;
    Platform::Text* m_txtName = nullptr;
    Platform::Text* m_txtScore = nullptr;
    Platform::Text* m_txtIndex = nullptr;
    // Draws the avatar over m_imgAvatar and m_txtAvatar: the picture once it is loaded.
    UIAvatarImage* m_avatar = nullptr;

    // Name and score from the entry; the position shows "?" for an index below 0.
    void Setup(const LeaderboardSongData& data, std::int32_t index);

    // A player's avatar: a colour of their own, the same for the same user id every time, with the
    // first letter of their name.
    static Platform::Color AvatarColor(const std::string& userID);
    static std::string Initial(const std::string& userName);
};

}  // namespace Quillfen
