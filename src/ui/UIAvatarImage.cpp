/*
 * Draws a player's avatar in two stages: Show puts up the coloured disc and initial, then asks the
 * social login for the picture, and ShowPicture swaps it in when the callback arrives. m_source is
 * the picture as loaded and m_round its circular crop, the one drawn; they change together.
 */
#include "ui/UIAvatarImage.h"

#include <cctype>
#include <cmath>

#include "audio/TextureUtility.h"
#include "online/SocialLoginManager.h"
#include "platform/engine/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Quillfen {

void UIAvatarImage::OnDestroy() {
    *m_alive = false;
}

void UIAvatarImage::Show(const std::string& userID, const std::string& userName) {
    if (m_initial != nullptr) m_initial->text = Initial(userName);
    // Another player's picture is cleared at once, so it never stands beside the new name; the
    // same player's loaded picture stays.
    if (userID != m_userID || m_source == nullptr) {
        m_userID = userID;
        ShowPicture(nullptr);
    }
    // Comes after ShowPicture, which sets no colour when it clears. Without an id, the name picks
    // the disc's colour.
    if (m_image != nullptr) m_image->color = m_source ? Platform::Color::White() : DiscColor(userID.empty() ? userName : userID);
    if (userID.empty() || m_source != nullptr) return;
    // m_alive goes with this component, so the weak pointer expires then; the callback must test
    // it before touching any member.
    std::weak_ptr<bool> alive = m_alive;
    SocialLoginManager::Instance().LoadAvatar(userID, [this, alive, userID](const Texture& picture) {
        // The row may show another player by the time the picture comes.
        if (alive.expired() || userID != m_userID) return;
        ShowPicture(picture);
    });
}

bool UIAvatarImage::ShowsPicture() const {
    return m_image != nullptr && m_image->texture != nullptr;
}

void UIAvatarImage::ShowPicture(const Texture& picture) {
    // Cropping is repeated only when the source differs.
    if (picture != m_source) {
        m_source = picture;
        m_round = picture ? TextureUtility::CropToCircle(*picture) : nullptr;
    }
    if (m_image != nullptr) {
        m_image->texture = m_round;
        if (m_round) m_image->color = Platform::Color::White();
    }
    if (m_initial != nullptr) m_initial->GetNode().SetActive(m_round == nullptr);
}

Platform::Color UIAvatarImage::DiscColor(const std::string& userID) {
    // FNV-1a of the id picks a hue; saturation and brightness stay where white letters read well.
    std::uint32_t hash = 2166136261u;
    // The unsigned cast gives bytes above 0x7F the same hash whether char is signed or not.
    for (const char c : userID) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    // Hue runs from 0 to just under 6, one unit per switch case. A remainder of 90 gives 1.5, so
    // case 1 with c 0.44 and x 0.22, and the colour is (0.58, 0.80, 0.36).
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

std::string UIAvatarImage::Initial(const std::string& userName) {
    for (std::size_t i = 0; i < userName.size(); ++i) {
        const auto byte = static_cast<unsigned char>(userName[i]);
        if (byte == ' ') continue;
        if (byte < 0x80) return std::string(1, static_cast<char>(std::toupper(byte)));
        // A whole UTF-8 character.
        std::size_t end = i + 1;
        while (end < userName.size() && (static_cast<unsigned char>(userName[end]) & 0xC0) == 0x80) ++end;
        return userName.substr(i, end - i);
    }
    // Reached when the name is empty or all spaces.
    return "?";
}

}  // namespace Quillfen
