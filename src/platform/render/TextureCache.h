#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace Quillfen::Platform {

class PngImage;

// Pictures of sprites by name, decoded once from the packaged PNG "<name>.png" (the bytes
// resource "<name>.png.bytes"). A name without a picture gives nullptr, and the look is drawn in
// its plain colour.
class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    SDL_Texture* Get(std::string_view name);
    // A picture made at run time, uploaded once while it lives; nullptr for an empty one.
    SDL_Texture* Get(const std::shared_ptr<const PngImage>& picture);

private:
    struct Uploaded {
        std::weak_ptr<const PngImage> picture;  // a new picture at a freed address is not this one
        SDL_Texture* texture = nullptr;
    };
    void ForgetExpiredPictures();
    static void Destroy(SDL_Texture* texture);

    SDL_Renderer* m_renderer;
    bool m_keepPixels = false;  // their pixels in TexturePixels too (SDL's software renderer)
    std::unordered_map<const PngImage*, Uploaded> m_pictures;
    std::unordered_map<std::string, SDL_Texture*> m_textures;  // misses are kept as nullptr
};

}  // namespace Quillfen::Platform
