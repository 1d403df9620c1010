/*
 * Draws shapes, images and text through SDL, and saves work on SDL's software renderer in three
 * ways. Repeated pictures are rasterised once, kept and copied; the copies that open a frame are
 * recorded as steps and, when they match the kept start, replaced by one copy; and a frame may be
 * drawn in memory by SoftwareRaster. Shapes fill m_scratch, which goes to DrawPicture or
 * DrawTriangles. What is held back (steps, a group, the memory frame) has to reach the output
 * before later drawing does, or the order on screen changes.
 */
#include "platform/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sched.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/render/TextCache.h"
#include "platform/render/TexturePixels.h"

namespace Quillfen::Platform {
namespace {

Uint8 Channel(float v) {
    // Rounds to nearest like lround for these non-negative values, without its call.
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_Color ToSdl(Color c) {
    return SDL_Color{Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

// Two triangles of a rectangle with its texture coordinates.
void AppendRect(std::vector<Vertex>& out, Vector2 topLeft, Vector2 size, Vector2 uvMin, Vector2 uvMax,
                Color color) {
    const Vertex a{topLeft, color, uvMin};
    const Vertex b{{topLeft.x + size.x, topLeft.y}, color, {uvMax.x, uvMin.y}};
    const Vertex c{topLeft + size, color, uvMax};
    const Vertex d{{topLeft.x, topLeft.y + size.y}, color, {uvMin.x, uvMax.y}};
    out.insert(out.end(), {a, b, c, a, c, d});
}

// Beyond this a shape is drawn directly: its picture would be larger than any window.
constexpr float kLargestPicture = 4096;

void AppendBytes(std::string& key, const void* data, std::size_t size) {
    key.append(static_cast<const char*>(data), size);
}

// A number for a texture that no other texture ever had, kept with the texture itself: a
// texture made later at the same address starts without one.
std::uint64_t TextureId(SDL_Texture* texture) {
    // Raised before use, so ids begin at 1 and a null user-data pointer can mean that the texture
    // has none yet. The texture's user data is taken up by this.
    static std::uint64_t next = 0;
    void* id = SDL_GetTextureUserData(texture);
    if (id == nullptr) {
        id = reinterpret_cast<void*>(static_cast<std::uintptr_t>(++next));
        SDL_SetTextureUserData(texture, id);
    }
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(id));
}

// `texture` as a picture of that format, access and size that is copied without blending, made
// afresh when it has another (or is none); false when SDL cannot make it.
bool Refit(SDL_Renderer* renderer, SDL_Texture*& texture, Uint32 format, int access, int w, int h) {
    // A texture that still fits is returned with its old contents. When creation fails `texture`
    // is left null, because the unfit one is already destroyed, and the next call tries again.
    if (texture != nullptr) {
        Uint32 has = 0;
        int hasAccess = 0, hasW = 0, hasH = 0;
        if (SDL_QueryTexture(texture, &has, &hasAccess, &hasW, &hasH) == 0 && has == format && hasAccess == access &&
            hasW == w && hasH == h)
            return true;
        SDL_DestroyTexture(texture);
    }
    texture = SDL_CreateTexture(renderer, format, access, w, h);
    if (texture == nullptr) return false;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    return true;
}

// The triangles in runs of fully opaque ones and of the others, in order: draw(first, count, opaque).
template <class Draw>
void OpaqueRuns(const std::vector<SDL_Vertex>& v, Draw&& draw) {
    // The vertex count must be a multiple of three, which the callers see to. Two opaque triangles
    // followed by a translucent one give draw(0, 6, true) and draw(6, 3, false), so the drawing
    // order is kept.
    auto opaque = [&](std::size_t i) { return v[i].color.a == 255 && v[i + 1].color.a == 255 && v[i + 2].color.a == 255; };
    std::size_t start = 0;
    while (start < v.size()) {
        const bool run = opaque(start);
        std::size_t end = start + 3;
        while (end < v.size() && opaque(end) == run) end += 3;
        draw(v.data() + start, static_cast<int>(end - start), run);
        start = end;
    }
}

int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    // This may return 0 when the count is unknown; the constructor's clamp raises that to one.
    return static_cast<int>(std::thread::hardware_concurrency());
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer)
    : m_renderer(renderer),
      m_text(std::make_unique<TextCache>(renderer)),
      m_pictures(std::make_unique<PictureCache>(kPictureBytes, kPictureCount)) {
    // A GPU (or a software GL) draws triangles cheaply, and reading pictures back from it stalls
    // it: pictures are kept on SDL's software renderer only.
    SDL_RendererInfo info;
    // If the query fails caching stays off, and shapes are then drawn directly as on a GPU.
    m_caching = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // The frame drawn in memory is shared among a few threads (the machine's other cores are idle
    // while a frame is drawn): as many as the cores this process may run on, so a process held
    // to one core draws alone instead of switching between threads.
    if (m_caching) m_raster.SetThreads(std::clamp(UsableCores(), 1, static_cast<int>(kRasterThreads)));
}

Renderer::~Renderer() {
    // The streaming texture is still locked if a memory frame was open. SDL frees a renderer's
    // textures along with it, so this object has to go before the SDL_Renderer does.
    if (m_rastering) SDL_UnlockTexture(m_rasterTexture);
    if (m_rasterTexture != nullptr) SDL_DestroyTexture(m_rasterTexture);
    m_pictures.reset();
    if (m_frameStart != nullptr) SDL_DestroyTexture(m_frameStart);
    if (m_canvas != nullptr) SDL_DestroyTexture(m_canvas);
}

PixelRect Renderer::VisibleArea() const {
    // PushClip stores rectangles already cut to their parent, so the top of the stack alone is the
    // visible part.
    if (!m_clips.empty()) return m_clips.back();
    const Vector2 size = OutputSize();
    return {0, 0, size.x, size.y};
}

// Converts the vertices into m_pixels, measured from their top-left corner, and gives that corner
// as the origin. With wholePixels, x values of 10.7 and 20.2 become 0 and 10 with origin 10. The
// same shape drawn elsewhere thus yields the same vertices and finds the same picture. False means
// that there is no full triangle or that it cannot be kept.
bool Renderer::ToPixels(const std::vector<Vertex>& vertices, bool wholePixels, int& originX, int& originY) {
    const std::size_t count = vertices.size() - vertices.size() % 3;
    if (count == 0) return false;
    float minX = kLargestPicture, minY = kLargestPicture;
    for (std::size_t i = 0; i < count; ++i) {
        const Vector2 p = vertices[i].position;
        // Written as a negation so that a NaN, for which every comparison is false, is turned away
        // too.
        if (!(std::fabs(p.x) < kLargestPicture && std::fabs(p.y) < kLargestPicture)) return false;
        minX = std::min(minX, wholePixels ? static_cast<float>(static_cast<int>(p.x)) : p.x);
        minY = std::min(minY, wholePixels ? static_cast<float>(static_cast<int>(p.y)) : p.y);
    }
    m_pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        const Vector2 p = wholePixels ? Vector2{static_cast<float>(static_cast<int>(v.position.x)),
                                                static_cast<float>(static_cast<int>(v.position.y))}
                                      : v.position;
        m_pixels[i] = SDL_Vertex{{p.x - minX, p.y - minY}, ToSdl(v.color), {v.uv.x, v.uv.y}};
    }
    originX = static_cast<int>(minX);
    originY = static_cast<int>(minY);
    return true;
}

// Draws m_pixels alone on the canvas texture and reads the result back as ARGB rows of w pixels
// without gaps. The caller fills m_pixels first, through ToPixels or from a group member. Render
// target, draw blend mode, draw colour and the source's blend mode are put back afterwards, so
// this can run in the middle of a frame.
bool Renderer::RasteriseInto(std::vector<std::uint32_t>& pixels, int& w, int& h, SDL_Texture* source, int blendMode,
                             Color clear) {
    w = h = 0;
    for (const SDL_Vertex& v : m_pixels) {
        // A largest x of 10 touches pixel column 10, which makes the picture 11 columns wide.
        w = std::max(w, static_cast<int>(v.position.x) + 1);
        h = std::max(h, static_cast<int>(v.position.y) + 1);
    }
    if (w > m_canvasW || h > m_canvasH || m_canvas == nullptr) {
        if (m_canvas != nullptr) SDL_DestroyTexture(m_canvas);
        // The canvas grows to the largest width and height asked for and does not shrink, so
        // different pictures can share it.
        m_canvasW = std::max(w, m_canvasW);
        m_canvasH = std::max(h, m_canvasH);
        m_canvas = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, m_canvasW,
                                     m_canvasH);
        if (m_canvas == nullptr) {
            // With the sizes at zero and the canvas null, the next call tries to create it again.
            m_canvasW = m_canvasH = 0;
            return false;
        }
    }
    SDL_Texture* target = SDL_GetRenderTarget(m_renderer);
    SDL_BlendMode drawMode = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(m_renderer, &drawMode);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(m_renderer, &r, &g, &b, &a);

    SDL_SetRenderTarget(m_renderer, m_canvas);
    const SDL_Rect area{0, 0, w, h};
    const SDL_Color background = ToSdl(clear);
    // Without blending the fill replaces what an earlier picture left on the canvas, even where
    // the new background is transparent.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, background.r, background.g, background.b, background.a);
    SDL_RenderFillRect(m_renderer, &area);
    const auto mode = static_cast<SDL_BlendMode>(blendMode);
    SDL_BlendMode sourceMode = SDL_BLENDMODE_BLEND;
    if (source != nullptr) {
        SDL_GetTextureBlendMode(source, &sourceMode);
        // A textured draw takes its blend mode from the texture, an untextured one from the
        // renderer, so the mode goes to whichever counts here.
        SDL_SetTextureBlendMode(source, mode);
    } else {
        SDL_SetRenderDrawBlendMode(m_renderer, mode);
    }
    SDL_RenderGeometry(m_renderer, source, m_pixels.data(), static_cast<int>(m_pixels.size()), nullptr, 0);
    if (source != nullptr) SDL_SetTextureBlendMode(source, sourceMode);
    pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const bool read = SDL_RenderReadPixels(m_renderer, &area, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0;

    SDL_SetRenderTarget(m_renderer, target);
    SDL_SetRenderDrawBlendMode(m_renderer, drawMode);
    SDL_SetRenderDrawColor(m_renderer, r, g, b, a);
    // Changing the render target resets SDL's clip, so the one in force is set again.
    ApplyClip();
    return read;
}

// Stores a rasterised picture cut down to its covered pixels. If columns 2 to 17 and rows 1 to 8
// of a 20 by 10 picture are covered, the entry is 16 by 8 with its offset at (2, 1), which CopyNow
// adds to the origin. Null means that no texture could be made, and the callers then draw
// directly.
const PictureCache::Entry* Renderer::Keep(std::string key, const std::vector<std::uint32_t>& pixels, int w, int h) {
    // A new picture may push out older ones, held-back steps among them.
    EndSteps();
    // Only the covered pixels are kept; a picture all of whose pixels are opaque is copied
    // without blending.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            if ((row[x] >> 24) == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    // A picture with nothing in it is kept as well, with a null texture, so later draws find it
    // and skip the rasterising.
    if (x1 < 0) return m_pictures->Insert(std::move(key), {});
    PictureCache::Entry entry{nullptr, x0, y0, x1 - x0 + 1, y1 - y0 + 1, true};
    for (int y = y0; y <= y1 && entry.opaque; ++y) {
        const std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * w;
        for (int x = x0; x <= x1; ++x) {
            if ((row[x] >> 24) != 255) {
                entry.opaque = false;
                break;
            }
        }
    }
    entry.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, entry.w, entry.h);
    if (entry.texture == nullptr) return nullptr;
    // The source starts at the first covered pixel, but its rows are still w pixels apart, hence
    // the pitch of the uncut picture.
    SDL_UpdateTexture(entry.texture, nullptr, pixels.data() + static_cast<std::size_t>(y0) * w + x0, w * 4);
    // Also on the CPU, for frames drawn in memory.
    auto kept = std::make_shared<std::vector<std::uint32_t>>();
    kept->reserve(static_cast<std::size_t>(entry.w) * static_cast<std::size_t>(entry.h));
    for (int y = y0; y <= y1; ++y) {
        const std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * w;
        kept->insert(kept->end(), row + x0, row + x1 + 1);
    }
    entry.pixels = std::move(kept);
    SDL_SetTextureBlendMode(entry.texture, entry.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return m_pictures->Insert(std::move(key), entry);
}

// Copies a picture at once, without recording a step. During a memory frame it goes to the raster
// if the pixels are at hand and the blend mode is one the raster has; otherwise the memory frame
// is ended first and SDL copies.
void Renderer::CopyNow(const PictureCache::Entry* picture, int originX, int originY) {
    m_cleanFrame = false;
    if (picture->texture == nullptr) return;
    if (m_rastering && picture->pixels) {
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_GetTextureBlendMode(picture->texture, &mode);
        SoftwareRaster::Tint tint;
        // The tint is read back from the texture because DrawImage sets it there just before
        // calling.
        SDL_GetTextureColorMod(picture->texture, &tint.r, &tint.g, &tint.b);
        SDL_GetTextureAlphaMod(picture->texture, &tint.a);
        if (mode == SDL_BLENDMODE_NONE || mode == SDL_BLENDMODE_BLEND) {
            const SoftwareRaster::Picture pixels{picture->pixels, picture->w, picture->h, SoftwareRaster::Layout::Argb};
            m_raster.Copy(pixels, originX + picture->x, originY + picture->y,
                          mode == SDL_BLENDMODE_BLEND ? SoftwareRaster::Blend::Blend : SoftwareRaster::Blend::None, tint);
            return;
        }
    }
    EndRaster();
    const SDL_Rect place{originX + picture->x, originY + picture->y, picture->w, picture->h};
    SDL_RenderCopy(m_renderer, picture->texture, nullptr, &place);
}

// Copies a picture and records it while the frame's opening steps are open. While holding, the
// copy is compared with the kept step at the same place and drawing is put off as long as they
// agree.
void Renderer::Copy(const PictureCache::Entry* picture, int originX, int originY) {
    m_cleanFrame = false;
    if (m_stepsOpen) {
        m_steps.push_back({picture->serial, originX, originY, picture});
        if (m_holding) {
            if (m_steps.back() == m_frameStartSteps[m_steps.size() - 1]) {
                if (m_steps.size() == m_frameStartSteps.size()) {
                    m_holding = false;
                    ++m_frameStartsCopied;
                    // The last kept step has matched, so this one copy stands for the clear and
                    // the pictures held back until now.
                    SDL_RenderCopy(m_renderer, m_frameStart, nullptr, nullptr);
                }
                return;
            }
            // The frame departs from the kept start here. The steps before this one are drawn now;
            // the current one follows through CopyNow below.
            Replay(m_steps.size() - 1);
        }
    }
    CopyNow(picture, originX, originY);
    // The output now shows exactly the recorded steps, which is the moment to read it back.
    if (m_stepsOpen && m_steps.size() == m_keepAfter) KeepFrameStart();
}

// Draws the first `count` recorded steps that were held back. A step without an entry is the
// frame's clear, with its colour packed into x as red, green, blue and alpha from the top byte
// down, as Clear stores it.
void Renderer::Replay(std::size_t count) {
    m_holding = false;
    for (std::size_t i = 0; i < count && i < m_steps.size(); ++i) {
        const Step& step = m_steps[i];
        if (step.entry == nullptr) {
            const auto c = static_cast<std::uint32_t>(step.x);
            SDL_SetRenderDrawColor(m_renderer, c >> 24, (c >> 16) & 255, (c >> 8) & 255, c & 255);
            SDL_RenderClear(m_renderer);
        } else {
            CopyNow(step.entry, step.x, step.y);
        }
    }
}

// Closes the recorded opening of a frame; drawing that cannot be recorded as a step calls this
// first. If last frame had the clear, A, B, C, D and this one the clear, A, B, C, E, four steps
// are shared, and the next frame's output is kept after its fourth step.
void Renderer::EndSteps() {
    // A frame that stops before the kept start is complete still has its steps waiting, so they
    // are drawn here.
    if (m_holding) Replay(m_steps.size());
    if (!m_stepsOpen) return;
    m_stepsOpen = false;
    // The run of steps this frame shares with the last one: worth keeping when it is more than
    // the clear and a picture or two.
    std::size_t same = 0;
    while (same < m_steps.size() && same < m_lastSteps.size() && m_steps[same] == m_lastSteps[same]) ++same;
    // The kept start stays in use as long as the shared run covers it whole. Otherwise its steps
    // are cleared, which also keeps Clear from holding anything back.
    const bool keptStillHolds = !m_frameStartSteps.empty() && m_frameStartSteps.size() <= same;
    if (!keptStillHolds) m_frameStartSteps.clear();
    m_keepAfter = !keptStillHolds && same >= 4 ? same : 0;
    m_lastSteps.swap(m_steps);
    m_steps.clear();
}

// Reads the output back into m_frameStart together with the steps that produced it. The steps are
// stored last: after a failed texture or read they remain empty, and Clear then finds no start to
// compare with.
void Renderer::KeepFrameStart() {
    m_keepAfter = 0;
    const Vector2 size = OutputSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    if (!Refit(m_renderer, m_frameStart, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h)) return;
    m_frameStartSize = size;
    m_readBack.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, m_readBack.data(), w * 4) != 0) return;
    SDL_UpdateTexture(m_frameStart, nullptr, m_readBack.data(), w * 4);
    m_frameStartSteps = m_steps;
}

// Draws m_scratch as a kept picture where possible, and directly otherwise. The key holds what
// decides the pixels: kind, source id, blend mode, background and the vertices relative to the
// origin. The position is left out, so a shape that moves by whole pixels keeps its picture.
void Renderer::DrawPicture(char kind, bool wholePixels, std::uint64_t sourceId, SDL_Texture* source, int blendMode,
                           Color clear) {
    int originX = 0, originY = 0;
    if (!m_caching || !ToPixels(m_scratch, wholePixels, originX, originY)) {
        DrawTriangles(m_scratch, source);
        return;
    }
    std::string key;
    // An SDL_Vertex takes 20 bytes, so a plain rectangle of six needs 120 for its vertices and 17
    // for the fields before them.
    key.reserve(32 + m_pixels.size() * sizeof(SDL_Vertex));
    key.push_back(kind);
    AppendBytes(key, &sourceId, sizeof sourceId);
    AppendBytes(key, &blendMode, sizeof blendMode);
    const SDL_Color background = ToSdl(clear);
    AppendBytes(key, &background, sizeof background);
    AppendBytes(key, m_pixels.data(), m_pixels.size() * sizeof(SDL_Vertex));
    // Inside a group nothing is drawn yet. The member takes its own copy of the vertices, because
    // m_pixels is overwritten by the next shape.
    if (m_grouping) {
        m_group.push_back({std::move(key), originX, originY, source, blendMode, clear, m_pixels});
        return;
    }
    const PictureCache::Entry* picture = m_pictures->Find(key);
    if (picture == nullptr && SeenBefore(key) && RasteriseInto(m_readBack, m_readW, m_readH, source, blendMode, clear))
        picture = Keep(std::move(key), m_readBack, m_readW, m_readH);
    if (picture == nullptr) {
        DrawTriangles(m_scratch, source);
        return;
    }
    Copy(picture, originX, originY);
}

// Notes the key and tells whether it was noted before. Callers ask after a failed Find and before
// rasterising, so the first sighting costs a hash and a direct draw. Just the hash is stored; a
// collision merely gets a picture kept one sighting early.
bool Renderer::SeenBefore(std::string_view key) {
    // Kept only on a second sighting: what changes every frame (a counting score, a bar that
    // fills) is drawn directly instead of being kept and thrown away.
    if (m_seen.size() > 4 * kPictureCount) m_seen.clear();
    // insert reports false in `second` when the hash was there already, hence the negation.
    return !m_seen.insert(std::hash<std::string_view>{}(key)).second;
}

// Starts gathering the following pictures so that EndGroup can keep them as one. Groups do not
// nest: an open one is ended first. Without caching this has no effect, and shapes go straight to
// SDL.
void Renderer::BeginGroup() {
    EndGroup();
    m_grouping = m_caching;
}

// Draws the gathered members as a single picture, or one by one until the group has been seen
// twice. A group of one is drawn as an ordinary picture, which shares its cache entry with
// ungrouped draws.
void Renderer::EndGroup() {
    m_grouping = false;
    if (m_group.empty()) return;
    // Taken out of m_group first, because drawing a member may end in DrawTriangles, which draws
    // whatever m_group still holds.
    std::vector<Member> group = std::move(m_group);
    m_group.clear();
    if (group.size() == 1) {
        DrawMember(group.front());
        return;
    }
    int originX = INT_MAX, originY = INT_MAX;
    for (const Member& m : group) {
        originX = std::min(originX, m.originX);
        originY = std::min(originY, m.originY);
    }
    std::string key(1, 'G');
    for (const Member& m : group) {
        // Offsets are taken from the group's top-left corner, so a group moved as a whole keeps
        // its key. Members at (10, 20) and (12, 18) have the origin (10, 18) and the offsets (0,
        // 2) and (2, 0).
        const int at[2] = {m.originX - originX, m.originY - originY};
        const std::size_t size = m.key.size();
        AppendBytes(key, at, sizeof at);
        // The length in front of each member key marks where it ends, so two different lists of
        // members cannot run together into the same bytes.
        AppendBytes(key, &size, sizeof size);
        key += m.key;
    }
    const PictureCache::Entry* picture = m_pictures->Find(key);
    if (picture == nullptr && SeenBefore(key)) picture = Composite(std::move(key), group, originX, originY);
    if (picture == nullptr) {
        for (const Member& m : group) DrawMember(m);
        return;
    }
    Copy(picture, originX, originY);
}

// Does for a gathered member what DrawPicture does for a single shape: find, rasterise on the
// second sighting, or draw directly. The stored vertices have to be put back into m_pixels first,
// since RasteriseInto reads them there.
void Renderer::DrawMember(const Member& member) {
    const PictureCache::Entry* picture = m_pictures->Find(member.key);
    if (picture == nullptr && SeenBefore(member.key)) {
        m_pixels = member.pixels;
        if (RasteriseInto(m_readBack, m_readW, m_readH, member.source, member.blendMode, member.clear))
            picture = Keep(member.key, m_readBack, m_readW, m_readH);
    }
    if (picture != nullptr) {
        Copy(picture, member.originX, member.originY);
        return;
    }
    // Drawn directly, from the vertices as SDL would have placed them.
    std::vector<Vertex> vertices;
    vertices.reserve(member.pixels.size());
    for (const SDL_Vertex& v : member.pixels) {
        // Adding the origin undoes the shift made in ToPixels. Dividing a channel by 255 is undone
        // exactly by the rounding in Channel, so the colours survive the round trip.
        vertices.push_back({{v.position.x + static_cast<float>(member.originX), v.position.y + static_cast<float>(member.originY)},
                            {v.color.r / 255.0f, v.color.g / 255.0f, v.color.b / 255.0f, v.color.a / 255.0f},
                            {v.tex_coord.x, v.tex_coord.y}});
    }
    DrawTriangles(vertices, member.source);
}

// Returns null when a member cannot be rasterised, the whole is too large or no texture can be
// made; EndGroup then draws the members separately.
const PictureCache::Entry* Renderer::Composite(std::string key, const std::vector<Member>& group, int originX,
                                               int originY) {
    // Each member drawn alone, then laid one over the other in order (premultiplied), so that
    // copying the whole over a background gives what drawing the members one by one gives.
    struct Layer {
        std::vector<std::uint32_t> pixels;
        int x = 0, y = 0, w = 0, h = 0;
    };
    std::vector<Layer> layers(group.size());
    int w = 0, h = 0;
    for (std::size_t i = 0; i < group.size(); ++i) {
        m_pixels = group[i].pixels;
        Layer& layer = layers[i];
        if (!RasteriseInto(layer.pixels, layer.w, layer.h, group[i].source, group[i].blendMode, group[i].clear))
            return nullptr;
        layer.x = group[i].originX - originX;
        layer.y = group[i].originY - originY;
        w = std::max(w, layer.x + layer.w);
        h = std::max(h, layer.y + layer.h);
    }
    if (static_cast<float>(w) > kLargestPicture || static_cast<float>(h) > kLargestPicture) return nullptr;
    // Four floats per pixel: red, green and blue from 0 to 255 multiplied by alpha, then alpha
    // from 0 to 1. Floats avoid rounding after each layer.
    std::vector<float> sum(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0.0f);
    for (const Layer& layer : layers) {
        for (int y = 0; y < layer.h; ++y) {
            for (int x = 0; x < layer.w; ++x) {
                const std::uint32_t p = layer.pixels[static_cast<std::size_t>(y) * layer.w + x];
                const float a = static_cast<float>(p >> 24) / 255.0f;
                if (a <= 0) continue;
                float* o = &sum[(static_cast<std::size_t>(layer.y + y) * w + (layer.x + x)) * 4];
                // Red 200 at alpha 102 gives 80 and 0.4. Red 100 at alpha 153 over it gives 60 +
                // 80 * 0.4 = 92 and 0.6 + 0.4 * 0.4 = 0.76. The stored pixel is then red 121 at
                // alpha 194.
                o[0] = static_cast<float>((p >> 16) & 255) * a + o[0] * (1 - a);
                o[1] = static_cast<float>((p >> 8) & 255) * a + o[1] * (1 - a);
                o[2] = static_cast<float>(p & 255) * a + o[2] * (1 - a);
                o[3] = a + o[3] * (1 - a);
            }
        }
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const float* o = &sum[i * 4];
        // Pixels that no layer covered stay fully transparent, and the division by alpha below is
        // not reached for them.
        if (o[3] <= 0) continue;
        auto channel = [&](float v) {
            return static_cast<std::uint32_t>(std::clamp(std::lround(v / o[3]), 0L, 255L));
        };
        pixels[i] = static_cast<std::uint32_t>(std::clamp(std::lround(o[3] * 255), 0L, 255L)) << 24 |
                    channel(o[0]) << 16 | channel(o[1]) << 8 | channel(o[2]);
    }
    return Keep(std::move(key), pixels, w, h);
}

Vector2 Renderer::OutputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Starts a frame with one colour and opens the recording of its steps. If the kept start begins
// with the same clear at the same output size, the clear itself is put off and Copy decides
// whether it has to be drawn at all.
void Renderer::Clear(Color color) {
    const SDL_Color c = ToSdl(color);
    // Remembered in the raster's byte order, because BeginRasterFrame has to repeat the clear in
    // memory.
    m_clearArgb = static_cast<std::uint32_t>(c.a) << 24 | static_cast<std::uint32_t>(c.r) << 16 |
                  static_cast<std::uint32_t>(c.g) << 8 | c.b;
    if (m_rastering) {
        m_raster.Clear(m_clearArgb);
        return;
    }
    EndSteps();
    m_cleanFrame = true;
    // Steps are recorded just for unclipped drawing on the window itself, where the output can be
    // read back and copied as a whole.
    m_stepsOpen = m_caching && m_clips.empty() && SDL_GetRenderTarget(m_renderer) == nullptr;
    if (m_stepsOpen) {
        // Red comes first here, unlike in m_clearArgb, since Replay unpacks it in this order.
        const std::uint32_t packed = static_cast<std::uint32_t>(c.r) << 24 | static_cast<std::uint32_t>(c.g) << 16 |
                                     static_cast<std::uint32_t>(c.b) << 8 | c.a;
        m_steps.push_back({0, static_cast<int>(packed), 0, nullptr});
        m_holding = m_frameStart != nullptr && !m_frameStartSteps.empty() && m_frameStartSize == OutputSize() &&
                    m_steps.back() == m_frameStartSteps.front();
        if (m_holding) return;
    }
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(m_renderer);
}

// Switches the frame to drawing in memory, on a locked streaming texture that EndRaster copies to
// the output. It has to follow Clear directly: the copy covers the whole output, so anything drawn
// in between would be lost. When a condition is not met it returns and drawing goes on through
// SDL.
void Renderer::BeginRasterFrame() {
    if (!m_caching || !m_rasterOn || m_rastering || !m_cleanFrame || m_grouping) return;
    const Vector2 size = OutputSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    if (w <= 0 || h <= 0) return;
    // SDL's blends on the output take the arithmetic drawn here only for 32-bit RGB outputs.
    Uint32 format = 0;
    if (SDL_Texture* target = SDL_GetRenderTarget(m_renderer)) {
        SDL_QueryTexture(target, &format, nullptr, nullptr, nullptr);
    } else if (SDL_Window* window = SDL_RenderGetWindow(m_renderer)) {
        if (const SDL_Surface* surface = SDL_GetWindowSurface(window)) format = surface->format->format;
    }
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return;
    // Drawing in memory knows window pixels only: no viewport, no scale.
    SDL_Rect viewport{};
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetViewport(m_renderer, &viewport);
    SDL_RenderGetScale(m_renderer, &scaleX, &scaleY);
    if (viewport.x != 0 || viewport.y != 0 || viewport.w != w || viewport.h != h || scaleX != 1 || scaleY != 1) return;
    // In the output's own format the copy is a plain copy of memory. (Colours never depend on the
    // alpha byte, which an output without alpha leaves unused.)
    if (!Refit(m_renderer, m_rasterTexture, format, SDL_TEXTUREACCESS_STREAMING, w, h)) return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(m_rasterTexture, nullptr, &pixels, &pitch) != 0 || pitch % 4 != 0) return;
    // The clear held back for a kept frame start is not needed: the copy covers the output.
    m_holding = false;
    EndSteps();
    // The raster counts its row length in pixels, SDL in bytes, hence the division by four.
    m_raster.SetTarget(static_cast<std::uint32_t*>(pixels), w, h, pitch / 4);
    m_rastering = true;
    // Gives the raster the clip in force, which it has to follow from its first shape on.
    ApplyClip();
    m_raster.Clear(m_clearArgb);
}

// Ends a memory frame by copying it to the output; without one it does nothing. Drawing after it
// goes through SDL, on top of what was copied.
void Renderer::EndRaster() {
    if (!m_rastering) return;
    m_rastering = false;
    // The raster has to be done with the pixels and let go of them before the unlock, because the
    // memory from SDL_LockTexture may not be used after it.
    m_raster.Finish();
    m_raster.SetTarget(nullptr, 0, 0, 0);
    SDL_UnlockTexture(m_rasterTexture);
    // The clip was already applied to the shapes in memory. Left on here, it would cut the copy
    // and lose what was drawn outside it earlier in the frame.
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_RenderCopy(m_renderer, m_rasterTexture, nullptr, nullptr);
    ApplyClip();
    ++m_rasterCopies;
}

// Hands the top clip to both SDL and the raster, so a frame that changes from one to the other
// midway keeps the same limits.
void Renderer::ApplyClip() {
    if (m_clips.empty()) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        m_raster.SetClip(nullptr);
        return;
    }
    const PixelRect& c = m_clips.back();
    // The corner is rounded down and the size up: x 10.4 with width 20.2 becomes 10 and 21.
    const SDL_Rect sdl{static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)),
                       static_cast<int>(std::ceil(c.w)), static_cast<int>(std::ceil(c.h))};
    SDL_RenderSetClipRect(m_renderer, &sdl);
    const SoftwareRaster::Rect clip{sdl.x, sdl.y, sdl.w, sdl.h};
    m_raster.SetClip(&clip);
}

// Draws the triangles in the memory frame, or ends that frame and returns false so that
// DrawTriangles carries on through SDL. A texture needs its pixels in TexturePixels, nearest
// scaling, a blend mode the raster has and the consent of CanDraw.
bool Renderer::RasterTriangles(const std::vector<SDL_Vertex>& converted, SDL_Texture* texture) {
    auto ours = [](SDL_BlendMode mode) { return mode == SDL_BLENDMODE_NONE || mode == SDL_BLENDMODE_BLEND; };
    auto blend = [](SDL_BlendMode mode) {
        return mode == SDL_BLENDMODE_BLEND ? SoftwareRaster::Blend::Blend : SoftwareRaster::Blend::None;
    };
    const int count = static_cast<int>(converted.size());
    if (texture != nullptr) {
        const SoftwareRaster::Picture* picture = TexturePixels::Find(texture);
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        SDL_ScaleMode scale = SDL_ScaleModeNearest;
        if (picture == nullptr || SDL_GetTextureBlendMode(texture, &mode) != 0 || !ours(mode) ||
            SDL_GetTextureScaleMode(texture, &scale) != 0 || scale != SDL_ScaleModeNearest ||
            !m_raster.CanDraw(converted.data(), count, picture)) {
            // The memory frame reaches the output before SDL draws these triangles, which keeps
            // them on top of earlier shapes.
            EndRaster();
            return false;
        }
        m_raster.Geometry(converted.data(), count, picture, blend(mode));
        return true;
    }
    // As drawn through SDL below: opaque runs without blending, the others in the draw mode.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(m_renderer, &mode);
    if (!ours(mode)) {
        EndRaster();
        return false;
    }
    OpaqueRuns(converted, [&](const SDL_Vertex* first, int count, bool opaque) {
        m_raster.Geometry(first, count, nullptr, opaque ? SoftwareRaster::Blend::None : blend(mode));
    });
    return true;
}

// Draws triangles now, after whatever was held back. A count that is not a multiple of three loses
// its tail: 8 vertices draw two triangles. An empty list draws nothing but still ends the steps
// and draws the gathered group, which DrawImage makes use of.
void Renderer::DrawTriangles(const std::vector<Vertex>& vertices, SDL_Texture* texture) {
    m_cleanFrame = false;
    EndSteps();
    // Drawn now, so what a group gathered so far goes first.
    if (!m_group.empty()) {
        // Moved to a local first: DrawMember may call this method again, and that call must find
        // m_group empty or it would draw the members twice.
        std::vector<Member> group = std::move(m_group);
        m_group.clear();
        for (const Member& m : group) DrawMember(m);
    }
    if (vertices.size() < 3) return;
    // Kept between calls to save the allocation. It is filled after the group was drawn, because a
    // nested call uses the same buffer.
    static thread_local std::vector<SDL_Vertex> converted;
    converted.resize(vertices.size() - vertices.size() % 3);
    for (std::size_t i = 0; i < converted.size(); ++i) {
        const Vertex& v = vertices[i];
        converted[i] = SDL_Vertex{{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}};
    }
    if (m_rastering && RasterTriangles(converted, texture)) return;
    if (texture != nullptr || !m_caching) {
        SDL_RenderGeometry(m_renderer, texture, converted.data(), static_cast<int>(converted.size()), nullptr, 0);
        return;
    }
    // Plain triangles take the renderer's blend mode. Blending a fully opaque colour gives that
    // colour, but the software renderer blends each triangle through a scratch picture of its
    // bounding box: opaque runs are drawn without blending, in order, which is several times cheaper.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(m_renderer, &mode);
    OpaqueRuns(converted, [&](const SDL_Vertex* first, int count, bool opaque) {
        SDL_SetRenderDrawBlendMode(m_renderer, opaque ? SDL_BLENDMODE_NONE : mode);
        SDL_RenderGeometry(m_renderer, nullptr, first, count, nullptr, 0);
    });
    // The loop leaves whatever mode its last run needed, so the renderer's own is put back.
    SDL_SetRenderDrawBlendMode(m_renderer, mode);
}

// Cuts the outline into a fan from its first point, so five points give three triangles. The fan
// matches the outline when that is convex.
void Renderer::DrawPolygon(const std::vector<Vector2>& points, Color color) {
    if (points.size() < 3 || color.a <= 0) return;
    m_scratch.clear();
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        m_scratch.push_back({points[0], color, {}});
        m_scratch.push_back({points[i], color, {}});
        m_scratch.push_back({points[i + 1], color, {}});
    }
    DrawTriangles(m_scratch);
}

void Renderer::DrawQuad(Vector2 a, Vector2 b, Vector2 c, Vector2 d, Color color) {
    DrawPolygon({a, b, c, d}, color);
}

void Renderer::DrawRect(const PixelRect& rect, Color color) {
    // Goes through DrawImage without a texture, so plain rectangles can be kept or grouped like
    // other shapes.
    DrawImage(nullptr, rect, color);
}

namespace {

// The outline of a rounded rectangle, clockwise from the top-left corner's top end.
void RoundedOutline(const PixelRect& r, float radius, std::vector<Vector2>& out) {
    out.clear();
    // Half the shorter side is the largest radius that fits. Width and height must not be
    // negative, or the clamp's upper limit falls below its lower one.
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) / 2);
    // A radius of 10 gives 5 steps, thus 6 points a corner and 24 in all. A radius of 0 gives the
    // four plain corners.
    const int steps = radius <= 0 ? 0 : std::clamp(static_cast<int>(radius / 2), 3, 12);
    // Top right, bottom right, bottom left, top left, with y growing downwards. The arcs begin
    // pointing straight up and turn a quarter per corner, so this order and the angles below
    // belong together.
    const Vector2 centres[4] = {{r.x + r.w - radius, r.y + radius},
                                {r.x + r.w - radius, r.y + r.h - radius},
                                {r.x + radius, r.y + r.h - radius},
                                {r.x + radius, r.y + radius}};
    constexpr float kQuarter = 1.5707964f;
    for (int corner = 0; corner < 4; ++corner) {
        const float start = -kQuarter + corner * kQuarter;  // top, right, bottom, left arcs
        for (int i = 0; i <= steps; ++i) {
            const float a = start + kQuarter * (steps == 0 ? 0 : static_cast<float>(i) / steps);
            out.push_back({centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a)});
        }
    }
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

namespace {

// The triangles of a rounded rectangle, a fan around its centre, appended to `out`.
void AppendRoundedRect(std::vector<Vertex>& out, const PixelRect& rect, float radius, Color top, Color bottom,
                       float fillAmount) {
    static thread_local std::vector<Vector2> outline;
    RoundedOutline(rect, radius, outline);
    // The right end of the filled part. A rectangle at x 0, 100 wide and filled to 0.4, is cut at
    // 40, and a fill of 0 leaves `out` as it was.
    const float cut = rect.x + rect.w * std::clamp(fillAmount, 0.0f, 1.0f);
    if (cut <= rect.x) return;
    const Vector2 centre{rect.x + rect.w / 2, rect.y + rect.h / 2};
    auto vertex = [&](Vector2 p) {
        // Points beyond the cut are pulled back onto it, which flattens the right side. The
        // gradient still follows y over the full height.
        if (fillAmount < 1) p.x = std::min(p.x, cut);
        return Vertex{p, Mix(top, bottom, (p.y - rect.y) / rect.h), {}};
    };
    Vector2 c = centre;
    // The fan's centre moves to the middle of the filled part, from 50 to 20 in that example, so
    // that it stays inside the shape.
    if (fillAmount < 1) c.x = std::min(c.x, (rect.x + cut) / 2);
    for (std::size_t i = 0; i < outline.size(); ++i) {
        out.push_back(vertex(c));
        out.push_back(vertex(outline[i]));
        out.push_back(vertex(outline[(i + 1) % outline.size()]));
    }
}

}  // namespace

void Renderer::DrawRoundedRect(const PixelRect& rect, float radius, Color top, Color bottom, float fillAmount) {
    // Empty rectangles stop here, because the gradient divides by the height and the outline's
    // clamp needs sizes that are not negative.
    if ((top.a <= 0 && bottom.a <= 0) || rect.w <= 0 || rect.h <= 0) return;
    m_scratch.clear();
    AppendRoundedRect(m_scratch, rect, radius, top, bottom, fillAmount);
    if (m_scratch.empty()) return;
    // Uncovered pixels take the colour with nothing of it, so that SDL's plain rectangles (which
    // it may blend whatever the mode) give the colour as it is.
    DrawPicture('R', true, 0, nullptr, SDL_BLENDMODE_NONE, {top.r, top.g, top.b, 0});
}

void Renderer::DrawShadow(const PixelRect& rect, float radius, Color color, float softness) {
    if (color.a <= 0) return;
    constexpr int kLayers = 6;
    // The layers fade one over the other: kept, they are one picture laid together exactly.
    const bool inGroup = m_grouping;
    if (!inGroup) BeginGroup();
    for (int i = kLayers; i >= 1; --i) {
        // From the outermost layer inwards: with a softness of 12 the first grows by 12 pixels and
        // the last by 2.
        const float grow = softness * static_cast<float>(i) / kLayers;
        const PixelRect r{rect.x - grow, rect.y - grow, rect.w + 2 * grow, rect.h + 2 * grow};
        Color c = color;
        // Inner layers are stronger. For an alpha of 0.6 the outermost gets about 0.027 and the
        // innermost 0.16, and they add up towards the middle where they overlap.
        c.a = color.a / kLayers * 1.6f * (1.0f - static_cast<float>(i - 1) / kLayers);
        DrawRoundedRect(r, radius + grow, c, c);
    }
    if (!inGroup) EndGroup();
}

void Renderer::PushClip(const PixelRect& rect) {
    // Steps still held back belong to unclipped drawing, so they are drawn before the clip
    // changes.
    EndSteps();
    PixelRect r = rect;
    if (!m_clips.empty()) {
        const PixelRect& o = m_clips.back();
        const float x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
        const float x1 = std::min(r.x + r.w, o.x + o.w), y1 = std::min(r.y + r.h, o.y + o.h);
        // The new clip is cut to the one below it: (80, 50, 40, 20) inside (0, 0, 100, 100)
        // becomes (80, 50, 20, 20). Rectangles that do not meet get a size of zero rather than a
        // negative one.
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    m_clips.push_back(r);
    ApplyClip();
}

void Renderer::PopClip() {
    EndSteps();
    // A pop without a matching push is tolerated and leaves the output unclipped.
    if (!m_clips.empty()) m_clips.pop_back();
    ApplyClip();
}

void Renderer::DrawCube(const CameraProjection& camera, const ShadedCube::Shape& shape, Color color) {
    for (const ShadedCube::Face& face : ShadedCube::VisibleFaces(camera, shape, color)) {
        DrawPolygon(face.points, face.color);
    }
}

void Renderer::DrawWorldPolygon(const CameraProjection& camera, const std::vector<Vector3>& corners,
                                Color color) {
    DrawPolygon(camera.ProjectPolygon(corners), color);
}

// Draws a texture, or a plain rectangle when it is null, cut to the fill amount. Texture
// coordinates are cut along with the rectangle, so a partly filled image is cropped and not
// squeezed. Plain rectangles go to DrawPicture; textures are drawn directly when neither scaled
// nor tinted, and otherwise through a kept picture.
void Renderer::DrawImage(SDL_Texture* texture, const PixelRect& rect, Color tint, const ImageFill& fill) {
    if (tint.a <= 0 || rect.w <= 0 || rect.h <= 0) return;
    Vector2 topLeft{rect.x, rect.y}, size{rect.w, rect.h};
    Vector2 uvMin{0, 0}, uvMax{1, 1};
    const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
    if (fill.method == ImageFill::Method::Radial360) {
        DrawRadial(texture, rect, tint, fill);
        return;
    }
    if (fill.method == ImageFill::Method::Horizontal) {
        if (amount <= 0) return;
        // With a width of 200 and an amount of 0.25, 50 pixels are drawn from the left with u from
        // 0 to 0.25. Reversed, they start 150 pixels in, with u from 0.75 to 1.
        size.x = rect.w * amount;
        if (fill.reverse) {
            topLeft.x = rect.x + rect.w - size.x;
            uvMin.x = 1 - amount;
        } else {
            uvMax.x = amount;
        }
    } else if (fill.method == ImageFill::Method::Vertical) {
        // Bars fill upwards unless reversed.
        if (amount <= 0) return;
        size.y = rect.h * amount;
        if (fill.reverse) {
            uvMax.y = amount;
        } else {
            topLeft.y = rect.y + rect.h - size.y;
            uvMin.y = 1 - amount;
        }
    }
    m_scratch.clear();
    AppendRect(m_scratch, topLeft, size, uvMin, uvMax, tint);
    if (texture == nullptr) {
        // SDL draws such a rectangle from its corner and its size, not from its vertices.
        DrawPicture('R', false, 0, nullptr, SDL_BLENDMODE_NONE, {tint.r, tint.g, tint.b, 0});
        return;
    }
    // A picture at its own size and colour is copied as it is; scaled or tinted, the software
    // renderer samples and blends it a pixel at a time, so the result is kept at its drawn size.
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    // Compares the texels shown with the pixels drawn, so a 64-pixel texture half filled over 32
    // pixels counts as unscaled.
    const bool scaled = std::fabs(static_cast<float>(w) * (uvMax.x - uvMin.x) - size.x) > 0.01f ||
                        std::fabs(static_cast<float>(h) * (uvMax.y - uvMin.y) - size.y) > 0.01f;
    const SDL_Color c = ToSdl(tint);
    const bool tinted = c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255;
    if (!scaled && !tinted) {
        DrawTriangles(m_scratch, texture);
        return;
    }
    // The picture is kept at its drawn size in its own colours and tinted as it is copied, as SDL
    // tints it when it scales it: a tint that changes every frame (a fading flash) reuses one
    // picture.
    int originX = 0, originY = 0;
    std::vector<Vertex> white = m_scratch;
    for (Vertex& v : white) v.color = Color::White();
    if (!m_caching || !ToPixels(white, false, originX, originY)) {
        DrawTriangles(m_scratch, texture);
        return;
    }
    // The kind 'I' keeps these keys apart from those of DrawPicture. The texture is named by its
    // id because an address may be reused by a later texture.
    std::string key(1, 'I');
    const std::uint64_t id = TextureId(texture);
    AppendBytes(key, &id, sizeof id);
    AppendBytes(key, m_pixels.data(), m_pixels.size() * sizeof(SDL_Vertex));
    const PictureCache::Entry* picture = m_pictures->Find(key);
    if (picture == nullptr && SeenBefore(key) && RasteriseInto(m_readBack, m_readW, m_readH, texture, SDL_BLENDMODE_NONE, {0, 0, 0, 0}))
        picture = Keep(std::move(key), m_readBack, m_readW, m_readH);
    if (picture == nullptr) {
        DrawTriangles(m_scratch, texture);
        return;
    }
    DrawTriangles({}, nullptr);  // ends a group and the frame's first steps, as other drawing does
    if (picture->texture == nullptr) return;
    // CopyNow is used instead of Copy because a recorded step has no place for a tint.
    SDL_SetTextureColorMod(picture->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(picture->texture, c.a);
    // An opaque picture is copied without blending, which would ignore the alpha set above.
    if (c.a != 255) SDL_SetTextureBlendMode(picture->texture, SDL_BLENDMODE_BLEND);
    CopyNow(picture, originX, originY);
    // The kept texture is shared by later draws, so tint and blend mode go back to what Keep set.
    SDL_SetTextureColorMod(picture->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(picture->texture, 255);
    SDL_SetTextureBlendMode(picture->texture, picture->opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// The largest rectangle of the texture's proportions that fits the box, centred in it. A 200 by
// 100 texture in a 100 by 100 box is scaled by 0.5 and placed 25 pixels down. Without a usable
// texture size the box itself is returned.
PixelRect Renderer::FitAspect(SDL_Texture* texture, const PixelRect& box) {
    int w = 0, h = 0;
    if (texture == nullptr || SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0 || w <= 0 || h <= 0) {
        return box;
    }
    const float scale = std::min(box.w / static_cast<float>(w), box.h / static_cast<float>(h));
    const float fw = static_cast<float>(w) * scale, fh = static_cast<float>(h) * scale;
    return {box.x + (box.w - fw) / 2, box.y + (box.h - fh) / 2, fw, fh};
}

// Draws the swept part of the image as a fan around its centre. It is drawn directly and not kept
// as a picture.
void Renderer::DrawRadial(SDL_Texture* texture, const PixelRect& rect, Color tint, const ImageFill& fill) {
    const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
    if (amount <= 0) return;
    constexpr float kTurn = 6.2831853f;
    const float sweep = amount * kTurn;
    const float hw = rect.w / 2, hh = rect.h / 2;
    const Vector2 centre{rect.x + hw, rect.y + hh};
    // Angles clockwise from straight up (from straight down when reversed); the rectangle's corners
    // are included so the edge of the sweep follows the rectangle exactly.
    constexpr int kSteps = 48;
    std::vector<float> angles;
    for (int i = 0; i <= kSteps; ++i) angles.push_back(sweep * static_cast<float>(i) / kSteps);
    const float startAngle = fill.reverse ? kTurn / 2 : 0;
    // The angle from straight up to the top-right corner, an eighth of a turn for a square. The
    // list below derives the other three corners from it by symmetry.
    const float corner = std::atan2(hw, hh);
    for (float c : {corner, kTurn / 2 - corner, kTurn / 2 + corner, kTurn - corner}) {
        float relative = fill.clockwise ? c - startAngle : startAngle - c;
        // Two turns are added because fmod keeps the sign of a negative angle. For a clockwise
        // quarter of a square just the top-right corner falls within the sweep.
        relative = std::fmod(relative + 2 * kTurn, kTurn);
        if (relative < sweep) angles.push_back(relative);
    }
    std::sort(angles.begin(), angles.end());
    auto edgePoint = [&](float relative) {
        const float a = startAngle + (fill.clockwise ? relative : -relative);
        const Vector2 d{std::sin(a), -std::cos(a)};
        // Distance along the ray to the vertical and to the horizontal edge; the nearer one is
        // where it leaves the rectangle. A ray parallel to an edge gets a huge distance instead of
        // a division by zero.
        const float tx = std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e30f;
        const float ty = std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e30f;
        const Vector2 p = centre + d * std::min(tx, ty);
        return Vertex{p, tint, {(p.x - rect.x) / rect.w, (p.y - rect.y) / rect.h}};
    };
    const Vertex middle{centre, tint, {0.5f, 0.5f}};
    m_scratch.clear();
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        // A corner may coincide with one of the even steps, which would give a triangle without
        // area.
        if (angles[i + 1] - angles[i] <= 0) continue;
        m_scratch.insert(m_scratch.end(), {middle, edgePoint(angles[i]), edgePoint(angles[i + 1])});
    }
    DrawTriangles(m_scratch, texture);
}

// Returns false when the text cannot be drawn because the text cache is not ready or gives no
// atlas. Empty or fully transparent text counts as drawn.
bool Renderer::DrawText(std::string_view utf8, const TextStyle& style, const PixelRect& box, Color color) {
    if (!m_text->Ready()) return false;
    if (utf8.empty() || color.a <= 0) return true;
    const TextCache::Layout layout = m_text->Arrange(utf8, style, {box.x, box.y}, {box.w, box.h});
    if (layout.atlas == nullptr) return false;
    // Line by line: a line's glyphs sit at whole pixels from its start, so its picture is the same
    // wherever it is drawn.
    for (std::size_t line = 0; line < layout.lineStarts.size(); ++line) {
        // A line ends where the next begins, and the last one at the end of the quads. A line
        // without glyphs leaves m_scratch empty and is skipped.
        const std::size_t end = line + 1 < layout.lineStarts.size() ? layout.lineStarts[line + 1] : layout.quads.size();
        m_scratch.clear();
        for (std::size_t i = layout.lineStarts[line]; i < end; ++i) {
            const TextCache::Quad& q = layout.quads[i];
            AppendRect(m_scratch, q.topLeft, q.size, q.uvMin, q.uvMax, color);
        }
        if (!m_scratch.empty())
            DrawPicture('T', true, layout.atlasId, layout.atlas, SDL_BLENDMODE_BLEND, {color.r, color.g, color.b, 0});
    }
    return true;
}

// Brings whatever is held back to the output, as code that draws with SDL itself needs before it
// starts.
void Renderer::Flush() {
    EndRaster();
    EndSteps();
    SDL_RenderFlush(m_renderer);
}

void Renderer::Present() {
    EndRaster();
    // A frame made of nothing but held-back steps is drawn here, before it is shown.
    EndSteps();
    SDL_RenderPresent(m_renderer);
    m_text->EndFrame();
}

// Writes the current output as a PNG; on failure it returns false with the reason in `error`. It
// reads the frame as drawn so far, so it belongs before Present, after which SDL no longer vouches
// for the contents.
bool Renderer::SavePng(const std::string& path, std::string& error) {
    EndRaster();
    EndSteps();
    const Vector2 size = OutputSize();
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        error = std::string("cannot make the picture: ") + SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                   surface->pitch) == 0;
    if (!ok) error = std::string("cannot read the frame: ") + SDL_GetError();
    // Written beside the target and renamed over it, so a failed write never leaves half a picture.
    const std::string temporary = path + ".part";
    if (ok && IMG_SavePNG(surface, temporary.c_str()) != 0) {
        ok = false;
        error = "cannot write " + path + ": " + IMG_GetError();
    }
    SDL_FreeSurface(surface);
    std::error_code ec;
    if (ok) std::filesystem::rename(temporary, path, ec);
    if (ok && ec) {
        ok = false;
        error = "cannot write " + path + ": " + ec.message();
    }
    // Also reached when no temporary file was made; the overload with an error code does not throw
    // then, and its result is ignored.
    if (!ok) std::filesystem::remove(temporary, ec);
    return ok;
}

}  // namespace Quillfen::Platform
