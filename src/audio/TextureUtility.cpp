/*
 * Loads PNG files as shared read-only pictures, saves them, cuts them to a circle and wraps them
 * as sprites. A failed load comes back as null, which ConvertTextureToSprite turns into an empty
 * optional, so LoadNewSprite can chain the two without a check of its own.
 */
#include "audio/TextureUtility.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>
#include <string_view>

#include "platform/engine/Log.h"
#include "platform/storage/AtomicFile.h"

namespace Quillfen {

TextureUtility::Texture TextureUtility::LoadTexture(const std::string& filePath) {
    std::error_code ec;
    // The ec overload does not throw: a missing file, a folder or a file system error all end as
    // null.
    if (!std::filesystem::is_regular_file(filePath, ec)) return nullptr;
    auto bytes = Platform::AtomicFile::Read(filePath, nullptr, MaxFileBytes);
    if (!bytes) return nullptr;
    auto image = Platform::PngImage::Decode(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    if (!image) return nullptr;
    return std::make_shared<const Platform::PngImage>(std::move(*image));
}

bool TextureUtility::SaveTexture(const Platform::PngImage& tex, const std::string& filePath) {
    // The pixels are already 32-bit with alpha; encoding works on a copy of them.
    auto png = tex.EncodePng();
    if (!png) {
        Platform::Log::Warning("picture for " + filePath + " could not be encoded");
        return false;
    }
    std::string error;
    if (!Platform::AtomicFile::Write(
            filePath, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()), &error)) {
        Platform::Log::Warning(error);
        return false;
    }
    return true;
}

TextureUtility::Texture TextureUtility::CropToCircle(const Platform::PngImage& picture) {
    // The loop below indexes four bytes per pixel from Width and Height alone, so a buffer of any
    // other size is refused here.
    if (picture.IsEmpty() ||
        picture.Pixels.size() != static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height) * 4)
        return nullptr;
    // Works on a copy; the caller's picture keeps its alpha.
    auto round = std::make_shared<Platform::PngImage>(picture);
    const float cx = static_cast<float>(picture.Width) / 2, cy = static_cast<float>(picture.Height) / 2;
    // The shorter side decides: a 4 x 2 picture has its centre at (2, 1) and radius 1.
    const float radius = std::min(cx, cy);
    for (int y = 0; y < picture.Height; ++y) {
        for (int x = 0; x < picture.Width; ++x) {
            // Distance of the pixel's centre from the circle's edge: inside > 0.5 keeps it whole.
            const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
            // In that 4 x 2 picture pixel (1, 0) lies 0.707 from the centre and gets coverage
            // 0.793, while pixel (0, 0) lies 1.58 away and is clamped to 0.
            const float coverage = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            std::uint8_t& alpha = round->Pixels[(static_cast<std::size_t>(y) * picture.Width + x) * 4 + 3];
            // Scales the old alpha instead of replacing it, so transparent pixels stay
            // transparent; 255 at coverage 0.793 becomes 202.
            alpha = static_cast<std::uint8_t>(std::lround(alpha * coverage));
        }
    }
    return round;
}

std::optional<TextureUtility::Sprite> TextureUtility::ConvertTextureToSprite(const Texture& texture,
                                                                             float PixelsPerUnit,
                                                                             SpriteMeshType spriteType) {
    if (!texture || texture->IsEmpty()) return std::nullopt;
    Sprite sprite;
    // The sprite shares the texture and keeps it alive; x and y stay 0, so the rectangle covers
    // all of it.
    sprite.texture = texture;
    sprite.width = texture->Width;
    sprite.height = texture->Height;
    sprite.pivot = Platform::Vector2{0, 0};
    sprite.pixelsPerUnit = PixelsPerUnit;
    sprite.meshType = spriteType;
    sprite.extrude = 0;
    return sprite;
}

std::optional<TextureUtility::Sprite> TextureUtility::LoadNewSprite(const std::string& FilePath,
                                                                    float PixelsPerUnit,
                                                                    SpriteMeshType spriteType) {
    return ConvertTextureToSprite(LoadTexture(FilePath), PixelsPerUnit, spriteType);
}

}  // namespace Quillfen
