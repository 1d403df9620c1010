#include "ui/UIPopUpLeaderboardSongItem.h"

#include <cctype>
#include <cmath>

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Quillfen {

void UIPopUpLeaderboardSongItem::Setup(const LeaderboardSongData& data, std::int32_t index) {
    if (m_txtName != nullptr) m_txtName->text = data.UserName;
    if (m_txtScore != nullptr) m_txtScore->text = std::to_string(data.Score);
    if (m_txtIndex != nullptr) m_txtIndex->text = index < 0 ? "?" : std::to_string(index);
    if (m_imgAvatar != nullptr) m_imgAvatar->color = AvatarColor(data.UserID.empty() ? data.UserName : data.UserID);
    if (m_txtAvatar != nullptr) m_txtAvatar->text = Initial(data.UserName);
}

Platform::Color UIPopUpLeaderboardSongItem::AvatarColor(const std::string& userID) {
    // FNV-1a of the id picks a hue; saturation and brightness stay where white letters read well.
    std::uint32_t hash = 2166136261u;
    for (const char c : userID) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    const float hue = static_cast<float>(hash % 360u) / 60.0f;
    const float s = 0.55f, v = 0.80f, c = v * s;
    const float x = c * (1 - std::fabs(std::fmod(hue, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue)) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
    }
    const float m = v - c;
    return {r + m, g + m, b + m, 1};
}

std::string UIPopUpLeaderboardSongItem::Initial(const std::string& userName) {
    for (std::size_t i = 0; i < userName.size(); ++i) {
        const auto byte = static_cast<unsigned char>(userName[i]);
        if (byte == ' ') continue;
        if (byte < 0x80) return std::string(1, static_cast<char>(std::toupper(byte)));
        // A whole UTF-8 character.
        std::size_t end = i + 1;
        while (end < userName.size() && (static_cast<unsigned char>(userName[end]) & 0xC0) == 0x80) ++end;
        return userName.substr(i, end - i);
    }
    return "?";
}

}  // namespace Quillfen
