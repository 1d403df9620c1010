/*
 * Draws a player's picture from the SHA-256 digest of the user id: three bytes give the colour and
 * fifteen further bits fill a mirrored grid, which is then scaled to the wanted size as RGBA
 * pixels.
 */
#include "service/AvatarPicture.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>

namespace Quillfen::Service {

Platform::PngImage AvatarPicture::Generate(const std::string& userID, int size) {
    std::array<unsigned char, 32> digest{};
    unsigned int length = 0;
    EVP_Digest(userID.data(), userID.size(), digest.data(), &length, EVP_sha256(), nullptr);

    // A bright colour from the first bytes on a pale background.
    const std::uint8_t r = static_cast<std::uint8_t>(64 + digest[0] % 160);
    // The remainder is 0 to 159, so a channel lies between 64 and 223 and stays darker than the
    // background's 240.
    const std::uint8_t g = static_cast<std::uint8_t>(64 + digest[1] % 160);
    const std::uint8_t b = static_cast<std::uint8_t>(64 + digest[2] % 160);
    constexpr std::uint8_t kBackground = 240;

    // 5 x 5 cells, the right two columns mirroring the left two; bits from the rest of the digest.
    bool cells[5][5] = {};
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col) {
            const int bit = row * 3 + col;
            // Bits 0 to 14 come from digest bytes 4 and 5; row 3, column 1 is bit 10, which is bit
            // 2 of byte 5.
            const bool on = (digest[4 + bit / 8] >> (bit % 8)) & 1;
            cells[row][col] = on;
            cells[row][4 - col] = on;
        }

    Platform::PngImage image;
    // A size of zero or less gives one pixel.
    image.Width = image.Height = std::clamp(size, 1, MaxSize);
    image.Pixels.resize(static_cast<std::size_t>(image.Width) * image.Height * 4);
    const int margin = image.Width / 10;
    const int inner = std::max(1, image.Width - 2 * margin);
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            const int cx = (x - margin) * 5 / inner;
            const int cy = (y - margin) * 5 / inner;
            // The margin tests are needed because integer division rounds towards zero: at width
            // 128 the margin is 12, and x = 0 would give -60 / 104 = 0, a real cell.
            const bool on = x >= margin && y >= margin && cx < 5 && cy < 5 && cells[cy][cx];
            std::uint8_t* p = &image.Pixels[(static_cast<std::size_t>(y) * image.Width + x) * 4];
            p[0] = on ? r : kBackground;
            p[1] = on ? g : kBackground;
            p[2] = on ? b : kBackground;
            p[3] = 255;
        }
    return image;
}

}  // namespace Quillfen::Service
