/*
 * Fills one leaderboard row from an entry, skipping the labels and images the row does not have. A
 * row with a UIAvatarImage hands it the id and name; otherwise the row sets the colour and initial
 * itself, through that class's static helpers.
 */
#include "ui/UIPopUpLeaderboardSongItem.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UIAvatarImage.h"

namespace Quillfen {

void UIPopUpLeaderboardSongItem::Setup(const LeaderboardSongData& data, std::int32_t index) {
    if (m_txtName != nullptr) m_txtName->text = data.UserName;
    if (m_txtScore != nullptr) m_txtScore->text = std::to_string(data.Score);
    if (m_txtIndex != nullptr) m_txtIndex->text = index < 0 ? "?" : std::to_string(index);
    if (m_avatar != nullptr) {
        m_avatar->Show(data.UserID, data.UserName);
    } else {
        // The name stands in for a missing id, so entries without one are not all coloured from
        // the same empty string.
        if (m_imgAvatar != nullptr) m_imgAvatar->color = AvatarColor(data.UserID.empty() ? data.UserName : data.UserID);
        if (m_txtAvatar != nullptr) m_txtAvatar->text = Initial(data.UserName);
    }
}

Platform::Color UIPopUpLeaderboardSongItem::AvatarColor(const std::string& userID) {
    return UIAvatarImage::DiscColor(userID);
}

std::string UIPopUpLeaderboardSongItem::Initial(const std::string& userName) {
    return UIAvatarImage::Initial(userName);
}

}  // namespace Quillfen
