#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Math.h"
#include "platform/services/PngImage.h"

namespace Quillfen {

// Pictures stored as PNG files (the cached avatar).
class TextureUtility {
public:
    using Texture = std::shared_ptr<const Platform::PngImage>;

    enum class SpriteMeshType { FullRect = 0, Tight = 1 };

    // A sprite over a whole texture.
    struct Sprite {
        Texture texture;
        int x = 0, y = 0, width = 0, height = 0;  // rectangle in pixels
        Platform::Vector2 pivot;                  // normalised, (0, 0) = lower-left corner
        float pixelsPerUnit = 100.0f;
        SpriteMeshType meshType = SpriteMeshType::Tight;
        std::uint32_t extrude = 0;
    };

    // None when the file is missing or is not a picture.
    static Texture LoadTexture(const std::string& filePath);
    // Encodes the texture's pixels as PNG and writes them (atomically); false when nothing was written.
    static bool SaveTexture(const Platform::PngImage& tex, const std::string& filePath);
    static std::optional<Sprite> ConvertTextureToSprite(const Texture& texture, float PixelsPerUnit,
                                                        SpriteMeshType spriteType);
    static std::optional<Sprite> LoadNewSprite(const std::string& FilePath, float PixelsPerUnit,
                                               SpriteMeshType spriteType);

    // The picture inside the largest circle it holds, transparent around it (an avatar's frame),
    // its edge smoothed over one pixel.
    static Texture CropToCircle(const Platform::PngImage& picture);

    // Largest picture file read; bigger files are refused as no picture.
    static constexpr std::size_t MaxFileBytes = 16u << 20;
};

}  // namespace Quillfen
