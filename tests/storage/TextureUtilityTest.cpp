/*
 * Checks how pictures are loaded, saved, turned into sprites and cropped to a circle, with PNG
 * files in the data folder and images built in memory. Pixels lie row after row, four bytes each,
 * the fourth being alpha. A refused input shows as a null texture or an empty sprite, so the tests
 * check for that before they read any field.
 */
#include <gtest/gtest.h>

#include <string>

#include "audio/TextureUtility.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"

using namespace Quillfen;

TEST(TextureUtilityTest, MissingFilesAndFilesThatAreNoPictureGiveNone) {
    const auto dir = Platform::DataFolder::Path();
    Platform::AtomicFile::Write(dir / "not-a-picture.png", "hello, not a png at all");
    Platform::AtomicFile::Write(dir / "empty.png", "");
    for (const char* name : {"missing.png", "not-a-picture.png", "empty.png"}) {
        // Names the file in a failure message, since the same two checks run for all three.
        SCOPED_TRACE(name);
        EXPECT_EQ(TextureUtility::LoadTexture((dir / name).string()), nullptr);
        EXPECT_FALSE(
            TextureUtility::LoadNewSprite((dir / name).string(), 100, TextureUtility::SpriteMeshType::Tight));
    }
}

TEST(TextureUtilityTest, ASavedPictureLoadsBackWithTheSamePixels) {
    Platform::PngImage image;
    image.Width = 3;
    image.Height = 2;
    // 3 x 2 pixels of 4 bytes make 24. The third pixel is blue with alpha 0, so its colour must
    // survive the round trip though it is invisible.
    image.Pixels = {255, 0,  0,  255, 0,  255, 0,  128, 0,  0,   255, 0,
                    10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 120};
    const std::string path = (Platform::DataFolder::Path() / "avatar.png").string();
    ASSERT_TRUE(TextureUtility::SaveTexture(image, path));
    auto loaded = TextureUtility::LoadTexture(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Width, 3);
    EXPECT_EQ(loaded->Height, 2);
    EXPECT_EQ(loaded->Pixels, image.Pixels);

    auto sprite =
        TextureUtility::ConvertTextureToSprite(loaded, 64, TextureUtility::SpriteMeshType::FullRect);
    ASSERT_TRUE(sprite.has_value());
    EXPECT_EQ(sprite->width, 3);
    EXPECT_EQ(sprite->height, 2);
    EXPECT_EQ(sprite->pivot.x, 0);
    EXPECT_EQ(sprite->pivot.y, 0);
    EXPECT_EQ(sprite->pixelsPerUnit, 64);
    EXPECT_EQ(sprite->meshType, TextureUtility::SpriteMeshType::FullRect);
}

TEST(TextureUtilityTest, ACircleCropKeepsTheMiddleAndClearsTheCorners) {
    Platform::PngImage square;
    square.Width = 8;
    square.Height = 6;  // not square: the circle is as wide as the shorter side
    // With 200 instead of 255, the checks inside the circle show that a pixel keeps its own alpha
    // and isn't simply made opaque.
    square.Pixels.assign(8 * 6 * 4, 200);
    const auto round = TextureUtility::CropToCircle(square);
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->Width, 8);
    EXPECT_EQ(round->Height, 6);
    // For (7, 5) the index is (5 * 8 + 7) * 4 + 3 = 191, the last of the 192 bytes.
    auto alpha = [&](int x, int y) { return round->Pixels[(static_cast<std::size_t>(y) * 8 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(7, 5), 0);
    EXPECT_EQ(alpha(0, 3), 0);  // left of a circle of radius 3 around (4, 3)
    EXPECT_EQ(alpha(3, 3), 200);
    EXPECT_EQ(alpha(4, 2), 200);
    // Colours stay; only coverage changes.
    EXPECT_EQ(round->Pixels[0], 200);
    EXPECT_EQ(TextureUtility::CropToCircle(Platform::PngImage{}), nullptr);
    Platform::PngImage torn = square;
    // Ten bytes cannot hold the 192 that 8 x 6 pixels need, so the crop has to refuse the image.
    torn.Pixels.resize(10);
    EXPECT_EQ(TextureUtility::CropToCircle(torn), nullptr);
}
