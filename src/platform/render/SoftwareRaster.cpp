#include "platform/render/SoftwareRaster.h"

#include <SDL.h>

#include "platform/render/BandWorkers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Quillfen::Platform {
namespace {

using i64 = std::int64_t;
using u32 = std::uint32_t;

// Farther than this from the window a vertex is pulled in: beyond it SDL's own integers overflow
// (its picture is garbage there), and ours stay exact.
constexpr float kFar = 1 << 20;

// A position as SDL's software renderer takes it: cut toward zero to a whole pixel, then in half
// pixels. False for a position that is not a number.
bool ToFixed(float v, i64& out) {
    if (std::isnan(v)) return false;
    out = static_cast<i64>(std::clamp(v, -kFar, kFar)) * 2;
    return true;
}

// A texture coordinate as SDL takes it (in 0..1, checked before), in texels.
int ToTexel(float uv, int size) {
    const float t = uv * static_cast<float>(size);
    return std::isnan(t) ? 0 : static_cast<int>(t);
}

i64 FloorDiv(i64 a, i64 b) {
    // Most steps here are smaller than their divisor: those need no division.
    if (b > 0 && a >= -b && a < b) return a < 0 ? -1 : 0;
    i64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// A quotient num / den stepped exactly: the integer part and the remainder (0 <= r < den).
struct Stepper {
    i64 q = 0, r = 0, dq = 0, dr = 0, den = 1;
    void Start(i64 num, i64 step, i64 d) {
        den = d;
        q = FloorDiv(num, den);
        r = num - q * den;
        dq = FloorDiv(step, den);
        dr = step - dq * den;
    }
    void Next() {
        q += dq;
        r += dr;
        // Without a branch: the carry is as likely as not along a row.
        const i64 carry = r >= den ? 1 : 0;
        q += carry;
        r -= carry * den;
    }
    bool Constant() const { return dq == 0 && dr == 0; }
};

// A value interpolated over a triangle, num(row, x) / den, kept at the start of the row's span as
// the rows go down: moving there costs no division unless the span jumps far.
struct Interpolated {
    Stepper at;  // at (row, x); its step is the one along x
    i64 dqY = 0, drY = 0;
    int row = 0, x = 0;
    void Start(i64 num, i64 stepX, i64 stepY, i64 den) {
        at.Start(stepY, stepX, den);
        dqY = at.q;
        drY = at.r;
        at.q = FloorDiv(num, den);
        at.r = num - at.q * den;
    }
    // The value at (toRow, toX), to be stepped along x from there.
    const Stepper& MoveTo(int toRow, int toX) {
        const i64 rows = toRow - row, cols = toX - x;
        row = toRow;
        x = toX;
        at.q += rows * dqY + cols * at.dq;
        at.r += rows * drY + cols * at.dr;
        if (at.r >= at.den) {
            if (at.r < 2 * at.den) {
                at.r -= at.den;
                ++at.q;
                return at;
            }
        } else if (at.r >= 0) {
            return at;
        }
        const i64 k = FloorDiv(at.r, at.den);
        at.q += k;
        at.r -= k * at.den;
        return at;
    }
};

struct Argb {
    u32 a, r, g, b;
};

Argb Split(u32 p) {
    return {p >> 24, (p >> 16) & 255, (p >> 8) & 255, p & 255};
}

u32 Join(u32 a, u32 r, u32 g, u32 b) {
    return a << 24 | r << 16 | g << 8 | b;
}

// The generic blitters' arithmetic (and that of textured triangles): modulation, then the blend
// in units of 1/255 on colours premultiplied by their alpha.
struct Modulation {
    bool color = false, alpha = false;
    u32 r = 255, g = 255, b = 255, a = 255;
};

inline u32 Generic(u32 src, u32 dst, const Modulation& m, bool blend) {
    Argb s = Split(src);
    if (m.color) {
        s.r = s.r * m.r / 255;
        s.g = s.g * m.g / 255;
        s.b = s.b * m.b / 255;
    }
    if (m.alpha) s.a = s.a * m.a / 255;
    if (!blend) return Join(s.a, s.r, s.g, s.b);
    if (s.a < 255) {
        s.r = s.r * s.a / 255;
        s.g = s.g * s.a / 255;
        s.b = s.b * s.a / 255;
    }
    const Argb d = Split(dst);
    const u32 keep = 255 - s.a;
    return Join(s.a + keep * d.a / 255, s.r + keep * d.r / 255, s.g + keep * d.g / 255, s.b + keep * d.b / 255);
}

// SDL's blend of an ARGB picture without modulation (its MMX blitter, also used for plain
// triangles through their scratch picture): each term shifted by 8 bits.
inline u32 Shifted(u32 src, u32 dst) {
    const u32 a = src >> 24;
    if (a == 0) return dst;
    if (a == 255) return src;
    const Argb s = Split(src), d = Split(dst);
    const u32 keep = 255 - a;
    auto mix = [&](u32 sc, u32 dc) { return std::min<u32>(255, ((sc * a) >> 8) + ((dc * keep) >> 8)); };
    return Join(mix(255, d.a), mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b));
}

// The blend SDL uses for an ABGR picture without modulation: two channels at once, shifted.
inline u32 Packed(u32 src, u32 dst) {
    const u32 alpha = src >> 24;
    if (alpha == 0) return dst;
    if (alpha == 255) return src;
    u32 s = src, d = dst;
    const u32 s1 = s & 0xff00ff;
    u32 d1 = d & 0xff00ff;
    u32 dalpha = d >> 24;
    d1 = (d1 + ((s1 - d1) * alpha >> 8)) & 0xff00ff;
    s &= 0xff00;
    d &= 0xff00;
    d = (d + ((s - d) * alpha >> 8)) & 0xff00;
    dalpha = alpha + (dalpha * (alpha ^ 0xFF) >> 8);
    return d1 | d | (dalpha << 24);
}

enum class Formula { Copy, Generic, Shifted, Packed };

// The formula SDL's blitter takes for a copy of that picture at its own size.
Formula UnscaledFormula(SoftwareRaster::Layout layout, const Modulation& m, bool blend) {
    if (m.color || m.alpha) return Formula::Generic;
    if (!blend) return Formula::Copy;
    return layout == SoftwareRaster::Layout::Argb ? Formula::Shifted : Formula::Packed;
}

// The same arithmetic over runs of pixels, four at a time in 16-bit lanes where SSE2 is there.
u32 Pack(const Modulation& m) {
    return Join(m.alpha ? m.a : 255, m.color ? m.r : 255, m.color ? m.g : 255, m.color ? m.b : 255);
}

#if defined(__SSE2__)
inline __m128i Div255(__m128i x) {
    // x * 0x8081 >> 23 is x / 255 exactly for every product of two bytes.
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Generic() for two pixels in 16-bit lanes (B, G, R, A each), the modulation in the same lanes
// (255 where there is none; `plain`: 255 in all of them; `dark`: 0 in the colours).
inline __m128i Generic2(__m128i s, __m128i m, __m128i d, bool blend, bool plain, bool dark) {
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    // Modulated by black, only the alpha is left (and nothing to premultiply).
    if (dark) s = _mm_and_si128(s, alphaLanes);
    if (!plain) s = Div255(_mm_mullo_epi16(s, m));
    if (!blend) return s;
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    // Colours premultiplied by the alpha; the alpha itself stays.
    if (!dark) {
        const __m128i by = _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, _mm_set1_epi16(255)));
        s = Div255(_mm_mullo_epi16(s, by));
    }
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return _mm_add_epi16(s, Div255(_mm_mullo_epi16(d, keep)));
}
#endif

// dst[i] = Generic(src[i], dst[i]) with each pixel's modulation packed as in Pack() (`mods`),
// or one for all (`mods` null).
void GenericSpan(u32* dst, const u32* src, const u32* mods, u32 mod, int n, bool blend) {
    int i = 0;
    // One modulation of 255 in every channel changes nothing (x * 255 / 255 is x).
    const bool plain = mods == nullptr && mod == 0xffffffffu;
    if (plain && !blend) {
        std::memcpy(dst, src, static_cast<std::size_t>(n) * 4);
        return;
    }
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi32(static_cast<int>(mod));
    const __m128i m0 = _mm_unpacklo_epi8(one, zero);
    // Texels whose alpha, modulated, is 0 blend to nothing: those of alpha * a < 255.
    const u32 modAlpha = mod >> 24;
    const int faint = mods != nullptr ? 0 : modAlpha == 0 ? 255 : static_cast<int>(254 / modAlpha);
    const __m128i faintest = _mm_set1_epi32(faint);
    const __m128i opaque = _mm_set1_epi32(255);
    const bool dark = mods == nullptr && (mod & 0xffffffu) == 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i alpha = _mm_srli_epi32(s, 24);
        if (blend && _mm_movemask_epi8(_mm_cmpgt_epi32(alpha, faintest)) == 0) continue;
        // Four opaque texels without modulation cover what was there.
        if (plain && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, opaque)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i mlo = m0, mhi = m0;
        if (mods != nullptr) {
            const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mods + i));
            mlo = _mm_unpacklo_epi8(m, zero);
            mhi = _mm_unpackhi_epi8(m, zero);
        }
        const __m128i lo = Generic2(_mm_unpacklo_epi8(s, zero), mlo, _mm_unpacklo_epi8(d, zero), blend, plain, dark);
        const __m128i hi = Generic2(_mm_unpackhi_epi8(s, zero), mhi, _mm_unpackhi_epi8(d, zero), blend, plain, dark);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
        const Argb m = Split(mods != nullptr ? mods[i] : mod);
        const Modulation each{true, true, m.r, m.g, m.b, m.a};
        dst[i] = Generic(src[i], dst[i], each, blend);
    }
}

// dst[i] = Shifted(src[i], dst[i]).
void ShiftedSpan(u32* dst, const u32* src, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i full = _mm_set1_epi16(255);
    auto two = [&](__m128i s, __m128i d) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        // The alpha lane blends 255 with the output's alpha.
        const __m128i sc = _mm_or_si128(_mm_andnot_si128(alphaLanes, s), _mm_and_si128(alphaLanes, full));
        const __m128i mixed = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sc, a), 8),
                                            _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, a)), 8));
        const __m128i opaque = _mm_cmpeq_epi16(a, full), clear = _mm_cmpeq_epi16(a, zero);
        __m128i out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, mixed));
        out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
        return out;
    };
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaBytes), zero)) == 0xffff) continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i lo = two(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = two(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) dst[i] = Shifted(src[i], dst[i]);
}

// dst[i] = Shifted(colour, dst[i]) for one colour: its share of each channel worked out once.
void ShiftedFill(u32* dst, u32 colour, int n) {
    const u32 a = colour >> 24;
    if (a == 0) return;
    if (a == 255) {
        std::fill_n(dst, n, colour);
        return;
    }
    const Argb s = Split(colour);
    const u32 keep = 255 - a;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i share = _mm_set_epi16(static_cast<short>((255 * a) >> 8), static_cast<short>((s.r * a) >> 8),
                                        static_cast<short>((s.g * a) >> 8), static_cast<short>((s.b * a) >> 8),
                                        static_cast<short>((255 * a) >> 8), static_cast<short>((s.r * a) >> 8),
                                        static_cast<short>((s.g * a) >> 8), static_cast<short>((s.b * a) >> 8));
    const __m128i kept = _mm_set1_epi16(static_cast<short>(keep)), full = _mm_set1_epi16(255);
    auto two = [&](__m128i d) {
        return _mm_min_epi16(full, _mm_add_epi16(share, _mm_srli_epi16(_mm_mullo_epi16(d, kept), 8)));
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_packus_epi16(two(_mm_unpacklo_epi8(d, zero)), two(_mm_unpackhi_epi8(d, zero))));
    }
#endif
    // Short rows are mostly this tail: the shares are worked out already.
    const u32 sa = (255 * a) >> 8, sr = (s.r * a) >> 8, sg = (s.g * a) >> 8, sb = (s.b * a) >> 8;
    for (; i < n; ++i) {
        const Argb d = Split(dst[i]);
        dst[i] = Join(std::min<u32>(255, sa + ((d.a * keep) >> 8)), std::min<u32>(255, sr + ((d.r * keep) >> 8)),
                      std::min<u32>(255, sg + ((d.g * keep) >> 8)), std::min<u32>(255, sb + ((d.b * keep) >> 8)));
    }
}

// A row's texels from the quotients of its two coordinates, each cut to the picture.
void TexelsCut(u32* out, int n, Stepper xs, Stepper xt, const u32* base, int tw, int th) {
    for (int i = 0; i < n; ++i) {
        const i64 sx = std::clamp<i64>(xs.q, 0, tw - 1), sy = std::clamp<i64>(xt.q, 0, th - 1);
        out[i] = base[static_cast<std::size_t>(sy) * static_cast<std::size_t>(tw) + static_cast<std::size_t>(sx)];
        xs.Next();
        xt.Next();
    }
}

// The same for coordinates known to stay inside the picture: one index stepped by both carries.
void TexelsInside(u32* out, int n, const Stepper& xs, const Stepper& xt, const u32* base, int tw) {
    i64 at = xt.q * tw + xs.q;
    const i64 step = xt.dq * tw + xs.dq;
    i64 rs = xs.r, rt = xt.r;
    const i64 drs = xs.dr, drt = xt.dr, dens = xs.den, dent = xt.den;
    for (int i = 0; i < n; ++i) {
        out[i] = base[at];
        rs += drs;
        rt += drt;
        const i64 cs = rs >= dens ? 1 : 0, ct = rt >= dent ? tw : 0;
        rs -= cs != 0 ? dens : 0;
        rt -= ct != 0 ? dent : 0;
        at += step + cs + ct;
    }
}

SoftwareRaster::Rect Intersect(const SoftwareRaster::Rect& a, const SoftwareRaster::Rect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

int ColourBits(const SDL_Vertex& v) {
    int bits = 0;
    std::memcpy(&bits, &v.color, sizeof bits);
    return bits;
}

// SDL takes a vertex of a triangle to be that of the previous triangle when all of it is equal.
int Remap(const SDL_Vertex* v, const int prev[3], int k, bool textured) {
    if (prev[0] == -1) return k;
    for (int i = 0; i < 3; ++i) {
        const SDL_Vertex &p = v[prev[i]], &q = v[k];
        if (p.position.x != q.position.x || p.position.y != q.position.y) continue;
        if (textured && (p.tex_coord.x != q.tex_coord.x || p.tex_coord.y != q.tex_coord.y)) continue;
        if (ColourBits(p) != ColourBits(q)) continue;
        return prev[i];
    }
    return k;
}

// Whether two triangles in a row are a rectangle of one colour, as SDL's software renderer sees
// it; `a` and `b` its top-left and bottom-right corners.
bool AsRect(const SDL_Vertex* v, const int prev[3], const int k[3], int& a, int& b) {
    // The two triangles share exactly two vertices.
    int shared = 0;
    for (int j = 0; j < 3; ++j)
        if (prev[j] == k[0] || prev[j] == k[1] || prev[j] == k[2]) ++shared;
    if (shared != 2) return false;
    const float x0 = v[k[0]].position.x, y0 = v[k[0]].position.y;
    const float x1 = v[k[1]].position.x, y1 = v[k[1]].position.y;
    const float x2 = v[k[2]].position.x, y2 = v[k[2]].position.y;
    // The top-left and bottom-right corners, the third of this triangle and of the previous one.
    if (x0 <= x1 && y0 <= y1)
        a = x0 <= x2 && y0 <= y2 ? k[0] : k[2];
    else
        a = x1 <= x2 && y1 <= y2 ? k[1] : k[2];
    if (x0 >= x1 && y0 >= y1)
        b = x0 >= x2 && y0 >= y2 ? k[0] : k[2];
    else
        b = x1 >= x2 && y1 >= y2 ? k[1] : k[2];
    const int c = k[0] != a && k[0] != b ? k[0] : k[1] != a && k[1] != b ? k[1] : k[2];
    const int c2 = prev[0] != a && prev[0] != b ? prev[0] : prev[1] != a && prev[1] != b ? prev[1] : prev[2];
    const float ax = v[a].position.x, ay = v[a].position.y, bx = v[b].position.x, by = v[b].position.y;
    for (int corner : {c, c2}) {
        const float cx = v[corner].position.x, cy = v[corner].position.y;
        if (!((ax == cx && by == cy) || (ay == cy && bx == cx))) return false;
    }
    const int colour = ColourBits(v[a]);
    return ColourBits(v[b]) == colour && ColourBits(v[c]) == colour && ColourBits(v[c2]) == colour;
}

// SDL's walk over a call's triangles: each waits for the next; two that make a rectangle of one
// colour go as a rectangle (rect(a, b, k) with its corners and the second triangle), the others
// as triangles (triangle(k)). Stops when rect returns false.
template <class OnTriangle, class OnRect>
void Pairs(const SDL_Vertex* v, int count, bool textured, OnTriangle&& triangle, OnRect&& rect) {
    int prev[3] = {-1, -1, -1};
    for (int i = 0; i < count; i += 3) {
        int k[3];
        for (int j = 0; j < 3; ++j) k[j] = Remap(v, prev, i + j, textured);
        if (prev[0] == -1) {
            std::copy(k, k + 3, prev);
            continue;
        }
        int a = 0, b = 0;
        if (!AsRect(v, prev, k, a, b)) {
            triangle(prev);
            std::copy(k, k + 3, prev);
            continue;
        }
        prev[0] = -1;
        if (!rect(a, b, k)) return;
    }
    if (prev[0] != -1) triangle(prev);
}

i64 Cross(i64 ax, i64 ay, i64 bx, i64 by, i64 cx, i64 cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

bool TopLeft(i64 ax, i64 ay, i64 bx, i64 by, bool clockwise) {
    if (clockwise) return (ay == by && ax < bx) || by < ay;
    return (ay == by && bx < ax) || ay < by;
}

}  // namespace

SoftwareRaster::SoftwareRaster() = default;
SoftwareRaster::~SoftwareRaster() = default;

void SoftwareRaster::SetTarget(std::uint32_t* pixels, int w, int h, int pitch) {
    m_commands.clear();
    m_vertices.clear();
    m_pictures.clear();
    m_pixels = pixels;
    m_w = pixels != nullptr ? std::max(0, w) : 0;
    m_h = pixels != nullptr ? std::max(0, h) : 0;
    m_pitch = pitch;
}

void SoftwareRaster::SetThreads(int threads) {
    m_threads = std::clamp(threads, 1, 16);
    if (m_workers && m_workers->Helpers() != m_threads - 1) m_workers.reset();
}

void SoftwareRaster::SetClip(const Rect* clip) {
    m_clipped = clip != nullptr;
    if (clip != nullptr) m_clip = *clip;
}

SoftwareRaster::Rect SoftwareRaster::Visible() const {
    const Rect all{0, 0, m_w, m_h};
    return m_clipped ? Intersect(all, m_clip) : all;
}

void SoftwareRaster::Clear(std::uint32_t argb) {
    if (m_pixels == nullptr) return;
    Command c;
    c.kind = Command::Kind::Clear;
    c.visible = {0, 0, m_w, m_h};
    c.bottom = m_h;
    c.colour = argb;
    m_commands.push_back(c);
}

void SoftwareRaster::Finish() {
    if (m_pixels == nullptr || m_commands.empty()) {
        m_commands.clear();
        m_vertices.clear();
        m_pictures.clear();
        return;
    }
    // Bands of rows, several per thread so that a crowded band does not hold the others up.
    constexpr int kBandRows = 48;
    const int bands = m_threads > 1 ? std::max(1, (m_h + kBandRows - 1) / kBandRows) : 1;
    const int rows = (m_h + bands - 1) / bands;
    auto band = [&](int b) {
        const Rect area{0, b * rows, m_w, std::min(m_h, (b + 1) * rows) - b * rows};
        for (const Command& c : m_commands) {
            if (c.bottom <= area.y || c.top >= area.y + area.h) continue;
            const Rect visible = Intersect(c.visible, area);
            if (visible.w > 0 && visible.h > 0) Run(c, visible);
        }
    };
    if (m_threads > 1 && !m_workers) m_workers = std::make_unique<BandWorkers>(m_threads - 1);
    if (m_workers)
        m_workers->Run(bands, band);
    else
        band(0);
    m_commands.clear();
    m_vertices.clear();
    m_pictures.clear();
}

void SoftwareRaster::Run(const Command& c, const Rect& visible) {
    const Picture* picture = c.picture >= 0 ? &m_pictures[static_cast<std::size_t>(c.picture)] : nullptr;
    switch (c.kind) {
        case Command::Kind::Clear:
            for (int y = visible.y; y < visible.y + visible.h; ++y)
                std::fill_n(m_pixels + static_cast<std::size_t>(y) * m_pitch + visible.x, visible.w, c.colour);
            return;
        case Command::Kind::Triangle: {
            const SDL_Vertex* v = m_vertices.data() + c.first;
            Triangle(v, v + 1, v + 2, picture, c.blend, visible);
            return;
        }
        case Command::Kind::Copy:
            CopyRect(*picture, c.source, c.x, c.y, c.w, c.h, c.blend, c.tint, visible);
            return;
        case Command::Kind::Fill:
            FillRect(c.x, c.y, c.w, c.h, {c.tint.r, c.tint.g, c.tint.b, c.tint.a}, visible);
            return;
    }
}

int SoftwareRaster::KeepPicture(const Picture& picture) {
    // Consecutive drawing mostly shares one picture.
    if (m_pictures.empty() || m_pictures.back().pixels != picture.pixels || m_pictures.back().w != picture.w ||
        m_pictures.back().h != picture.h || m_pictures.back().layout != picture.layout)
        m_pictures.push_back(picture);
    return static_cast<int>(m_pictures.size()) - 1;
}

void SoftwareRaster::Reach(Command& c, float top, float bottom) {
    if (std::isnan(top) || std::isnan(bottom)) {
        c.top = c.visible.y;
        c.bottom = c.visible.y + c.visible.h;
        return;
    }
    c.top = std::max(c.visible.y, static_cast<int>(std::floor(std::clamp(top, -kFar, kFar))) - 1);
    c.bottom = std::min(c.visible.y + c.visible.h, static_cast<int>(std::ceil(std::clamp(bottom, -kFar, kFar))) + 2);
}

bool SoftwareRaster::CanDraw(const SDL_Vertex* v, int count, const Picture* picture) const {
    count -= count % 3;
    if (picture == nullptr) return true;
    if (!picture->Valid()) return false;
    bool can = true;
    Pairs(v, count, true, [](const int*) {}, [&](int a, int b, const int*) {
        const int sx = ToTexel(v[a].tex_coord.x, picture->w), sy = ToTexel(v[a].tex_coord.y, picture->h);
        const int sw = static_cast<int>(v[b].tex_coord.x * static_cast<float>(picture->w) - static_cast<float>(sx));
        const int sh = static_cast<int>(v[b].tex_coord.y * static_cast<float>(picture->h) - static_cast<float>(sy));
        if (sw == 0 || sh == 0) return true;
        // Mirrored copies and pictures without alpha blended at their own size take SDL paths
        // of their own.
        if (sw < 0 || sh < 0 || picture->layout == Layout::Rgb) return can = false;
        // A scaled copy inside the window but cut by the clip is cut by SDL with rounding of its own.
        const float dx = v[a].position.x, dy = v[a].position.y;
        const Rect d{static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(v[b].position.x - dx),
                     static_cast<int>(v[b].position.y - dy)};
        const bool inside = d.x >= 0 && d.y >= 0 && d.x + d.w <= m_w && d.y + d.h <= m_h;
        if ((d.w != sw || d.h != sh) && inside && m_clipped) {
            const Rect cut = Intersect(d, Visible());
            if (cut.w > 0 && cut.h > 0 && (cut.w != d.w || cut.h != d.h)) return can = false;
        }
        return true;
    });
    return can;
}

void SoftwareRaster::Geometry(const SDL_Vertex* v, int count, const Picture* picture, Blend blend) {
    count -= count % 3;
    if (count < 3 || m_pixels == nullptr) return;
    if (picture != nullptr && !picture->Valid()) return;
    const Rect visible = Visible();
    if (visible.w <= 0 || visible.h <= 0) return;
    const bool textured = picture != nullptr;
    // SDL draws nothing of a call with a texture coordinate outside the picture.
    if (textured) {
        for (int i = 0; i < count; ++i) {
            const float u = v[i].tex_coord.x, t = v[i].tex_coord.y;
            if (u < 0.0f || t < 0.0f || u > 1.0f || t > 1.0f) return;
        }
    }
    const int kept = textured ? KeepPicture(*picture) : -1;
    Command c;
    c.visible = visible;
    c.picture = kept;
    c.blend = blend;
    auto triangle = [&](const int k[3]) {
        c.kind = Command::Kind::Triangle;
        c.first = static_cast<int>(m_vertices.size());
        for (int j = 0; j < 3; ++j) m_vertices.push_back(v[k[j]]);
        const float y0 = v[k[0]].position.y, y1 = v[k[1]].position.y, y2 = v[k[2]].position.y;
        Reach(c, std::min({y0, y1, y2}), std::max({y0, y1, y2}));
        if (c.top < c.bottom) m_commands.push_back(c);
    };
    Pairs(v, count, textured, triangle, [&](int a, int b, const int k[3]) {
        const SDL_Color colour = v[k[0]].color;
        c.tint = {colour.r, colour.g, colour.b, colour.a};
        c.x = v[a].position.x;
        c.y = v[a].position.y;
        c.w = v[b].position.x - c.x;
        c.h = v[b].position.y - c.y;
        Reach(c, c.y, c.y + c.h);
        if (c.top >= c.bottom) return true;
        if (textured) {
            Rect s{ToTexel(v[a].tex_coord.x, picture->w), ToTexel(v[a].tex_coord.y, picture->h), 0, 0};
            s.w = static_cast<int>(v[b].tex_coord.x * static_cast<float>(picture->w) - static_cast<float>(s.x));
            s.h = static_cast<int>(v[b].tex_coord.y * static_cast<float>(picture->h) - static_cast<float>(s.y));
            if (s.w != 0 && s.h != 0) {
                // (Mirrored copies are left to SDL: CanDraw says so.)
                if (s.w > 0 && s.h > 0) {
                    c.kind = Command::Kind::Copy;
                    c.source = s;
                    m_commands.push_back(c);
                }
                return true;
            }
        }
        // A plain rectangle is always blended.
        if (c.w != 0.0f && c.h != 0.0f) {
            c.kind = Command::Kind::Fill;
            m_commands.push_back(c);
        }
        return true;
    });
}

void SoftwareRaster::Copy(const Picture& picture, int x, int y, Blend blend, Tint tint) {
    if (!picture.Valid() || m_pixels == nullptr) return;
    const Rect visible = Visible();
    const Rect reach = Intersect(visible, {x, y, picture.w, picture.h});
    if (reach.w <= 0 || reach.h <= 0) return;
    Command c;
    c.kind = Command::Kind::Copy;
    c.visible = visible;
    c.top = reach.y;
    c.bottom = reach.y + reach.h;
    c.picture = KeepPicture(picture);
    c.source = {0, 0, picture.w, picture.h};
    c.blend = blend;
    c.x = static_cast<float>(x);
    c.y = static_cast<float>(y);
    c.w = static_cast<float>(picture.w);
    c.h = static_cast<float>(picture.h);
    c.tint = tint;
    m_commands.push_back(c);
}

void SoftwareRaster::FillRect(float x, float y, float w, float h, Colour c, const Rect& visible) {
    if (std::isnan(x) || std::isnan(y) || std::isnan(w) || std::isnan(h)) return;
    const Rect rect{static_cast<int>(std::clamp(x, -kFar, kFar)), static_cast<int>(std::clamp(y, -kFar, kFar)),
                    std::max(static_cast<int>(std::clamp(w, -kFar, kFar)), 1),
                    std::max(static_cast<int>(std::clamp(h, -kFar, kFar)), 1)};
    const Rect area = Intersect(rect, visible);
    if (area.w <= 0 || area.h <= 0) return;
    const u32 a = static_cast<u32>(c.a), keep = 255 - a;
    const u32 r = static_cast<u32>(c.r) * a / 255, g = static_cast<u32>(c.g) * a / 255,
              b = static_cast<u32>(c.b) * a / 255;
    for (int row = area.y; row < area.y + area.h; ++row) {
        u32* p = m_pixels + static_cast<std::size_t>(row) * m_pitch + area.x;
        if (keep == 0) {
            std::fill_n(p, area.w, Join(a, r, g, b));
            continue;
        }
        for (int i = 0; i < area.w; ++i) {
            const Argb d = Split(p[i]);
            p[i] = Join(keep * d.a / 255 + a, keep * d.r / 255 + r, keep * d.g / 255 + g, keep * d.b / 255 + b);
        }
    }
}

void SoftwareRaster::CopyRect(const Picture& picture, Rect s, float dx, float dy, float dw, float dh, Blend blend,
                              Tint tint, const Rect& visible) {
    s = Intersect(s, {0, 0, picture.w, picture.h});
    if (s.w <= 0 || s.h <= 0) return;
    // SDL skips a copy that misses the output.
    if (std::isnan(dx) || std::isnan(dy) || std::isnan(dw) || std::isnan(dh) || dw <= 0 || dh <= 0) return;
    if (!(dx < static_cast<float>(m_w) && dx + dw > 0 && dy < static_cast<float>(m_h) && dy + dh > 0)) return;
    const Rect d{static_cast<int>(std::clamp(dx, -kFar, kFar)), static_cast<int>(std::clamp(dy, -kFar, kFar)),
                 static_cast<int>(std::clamp(dw, -kFar, kFar)), static_cast<int>(std::clamp(dh, -kFar, kFar))};
    if (d.w <= 0 || d.h <= 0) return;
    Modulation m;
    m.color = (tint.r & tint.g & tint.b) != 255;
    m.alpha = tint.a != 255;
    m.r = tint.r;
    m.g = tint.g;
    m.b = tint.b;
    m.a = tint.a;
    const bool blending = blend == Blend::Blend;
    // Faded out entirely, a blended copy leaves every pixel as it is.
    if (blending && m.alpha && m.a == 0) return;
    const bool scaled = d.w != s.w || d.h != s.h;
    const bool inside = d.x >= 0 && d.y >= 0 && d.x + d.w <= m_w && d.y + d.h <= m_h;
    // Scaled inside the output, SDL blends as it scales (its generic arithmetic); otherwise it
    // scales into a scratch picture first and blits that at its own size.
    const Formula formula = scaled && inside ? (m.color || m.alpha || blending ? Formula::Generic : Formula::Copy)
                                             : UnscaledFormula(picture.layout, m, blending);
    const Rect area = Intersect(d, visible);
    if (area.w <= 0 || area.h <= 0) return;
    // SDL refuses to scale beyond 16 bits and steps in 16.16 fixed point.
    if (scaled && (s.w > 0xffff || s.h > 0xffff || d.w > 0xffff || d.h > 0xffff)) return;
    const u32 incx = static_cast<u32>((static_cast<i64>(s.w) << 16) / d.w);
    const u32 incy = static_cast<u32>((static_cast<i64>(s.h) << 16) / d.h);
    const std::vector<u32>& texels = *picture.pixels;
    static thread_local std::vector<int> columns;
    static thread_local std::vector<u32> gathered;
    const u32 mod = Pack(m);
    columns.resize(static_cast<std::size_t>(area.w));
    for (int i = 0; i < area.w; ++i) {
        const u32 at = static_cast<u32>(area.x - d.x + i);
        const int sx = scaled ? s.x + static_cast<int>((incx / 2 + at * incx) >> 16) : s.x + static_cast<int>(at);
        columns[static_cast<std::size_t>(i)] = std::clamp(sx, 0, picture.w - 1);
    }
    for (int row = area.y; row < area.y + area.h; ++row) {
        const u32 at = static_cast<u32>(row - d.y);
        const int sy = std::clamp(scaled ? s.y + static_cast<int>((incy / 2 + at * incy) >> 16) : s.y + static_cast<int>(at),
                                  0, picture.h - 1);
        const u32* src = texels.data() + static_cast<std::size_t>(sy) * picture.w;
        u32* dst = m_pixels + static_cast<std::size_t>(row) * m_pitch + area.x;
        const u32* texel = src + columns[0];
        if (scaled) {
            gathered.resize(static_cast<std::size_t>(area.w));
            for (int i = 0; i < area.w; ++i) gathered[static_cast<std::size_t>(i)] = src[columns[static_cast<std::size_t>(i)]];
            texel = gathered.data();
        }
        switch (formula) {
            case Formula::Copy:
                std::memcpy(dst, texel, static_cast<std::size_t>(area.w) * 4);
                break;
            case Formula::Generic:
                GenericSpan(dst, texel, nullptr, mod, area.w, blending);
                break;
            case Formula::Shifted:
                ShiftedSpan(dst, texel, area.w);
                break;
            case Formula::Packed:
                for (int i = 0; i < area.w; ++i) dst[i] = Packed(texel[i], dst[i]);
                break;
        }
    }
}

void SoftwareRaster::Triangle(const SDL_Vertex* v0, const SDL_Vertex* v1, const SDL_Vertex* v2,
                              const Picture* picture, Blend blend, const Rect& visible) {
    i64 px[3], py[3];
    const SDL_Vertex* v[3] = {v0, v1, v2};
    for (int i = 0; i < 3; ++i)
        if (!ToFixed(v[i]->position.x, px[i]) || !ToFixed(v[i]->position.y, py[i])) return;
    i64 area = Cross(px[0], py[0], px[1], py[1], px[2], py[2]);
    if (area == 0) return;
    const i64 minX = std::min({px[0], px[1], px[2]}), maxX = std::max({px[0], px[1], px[2]});
    const i64 minY = std::min({py[0], py[1], py[2]}), maxY = std::max({py[0], py[1], py[2]});
    const Rect bounds{static_cast<int>(minX >> 1), static_cast<int>(minY >> 1), static_cast<int>((maxX - minX) >> 1),
                      static_cast<int>((maxY - minY) >> 1)};
    const Rect box = Intersect(bounds, visible);
    if (box.w <= 0 || box.h <= 0) return;

    const bool clockwise = area > 0;
    area = area < 0 ? -area : area;
    const i64 sign = clockwise ? 1 : -1;
    // Edge functions at the centre of the box's first pixel, and their steps along x and y.
    const i64 cx = static_cast<i64>(box.x) * 2 + 1, cy = static_cast<i64>(box.y) * 2 + 1;
    const int e0[2] = {1, 2}, e1[2] = {2, 0}, e2[2] = {0, 1};
    const int* edges[3] = {e0, e1, e2};
    i64 rowW[3], stepX[3], stepY[3], bias[3];
    for (int e = 0; e < 3; ++e) {
        const int a = edges[e][0], b = edges[e][1];
        rowW[e] = sign * Cross(px[a], py[a], px[b], py[b], cx, cy);
        stepX[e] = sign * (py[a] - py[b]) * 2;
        stepY[e] = sign * (px[b] - px[a]) * 2;
        bias[e] = TopLeft(px[a], py[a], px[b], py[b], clockwise) ? 0 : -1;
    }

    const SDL_Color c[3] = {v0->color, v1->color, v2->color};
    const bool uniform = std::memcmp(&c[0], &c[1], sizeof(SDL_Color)) == 0 &&
                         std::memcmp(&c[1], &c[2], sizeof(SDL_Color)) == 0;
    const bool blending = blend == Blend::Blend;
    // A clear colour blends to nothing, plain or as a picture's modulation.
    if (uniform && blending && c[0].a == 0) return;

    // Texels: SDL cuts each coordinate to a texel and pulls those on the far edge in by one.
    i64 s[3] = {0, 0, 0}, t[3] = {0, 0, 0};
    Modulation m;
    // Every vertex's texel inside the picture: so are those of the pixels between them.
    bool inside = false;
    if (picture != nullptr) {
        for (int i = 0; i < 3; ++i) {
            s[i] = ToTexel(v[i]->tex_coord.x, picture->w);
            t[i] = ToTexel(v[i]->tex_coord.y, picture->h);
        }
        const i64 sMin = std::min({s[0], s[1], s[2]}), sMax = std::max({s[0], s[1], s[2]});
        const i64 tMin = std::min({t[0], t[1], t[2]}), tMax = std::max({t[0], t[1], t[2]});
        for (int i = 0; i < 3; ++i) {
            if (sMax > sMin && s[i] == sMax) --s[i];
            if (tMax > tMin && t[i] == tMax) --t[i];
        }
        inside = std::min({s[0], s[1], s[2]}) >= 0 && std::max({s[0], s[1], s[2]}) < picture->w &&
                 std::min({t[0], t[1], t[2]}) >= 0 && std::max({t[0], t[1], t[2]}) < picture->h;
        m.color = !(c[0].r == 255 && c[1].r == 255 && c[2].r == 255 && c[0].g == 255 && c[1].g == 255 &&
                    c[2].g == 255 && c[0].b == 255 && c[1].b == 255 && c[2].b == 255);
        m.alpha = c[0].a != 255 || c[1].a != 255 || c[2].a != 255;
        m.r = c[0].r;
        m.g = c[0].g;
        m.b = c[0].b;
        m.a = c[0].a;
    }
    // A value interpolated over the triangle: the numerator for vertex values q0, q1, q2 at the
    // edge functions w0, w1 (w2 = area - w0 - w1), at the box's first pixel, and its steps.
    auto value = [&](i64 q0, i64 q1, i64 q2) {
        Interpolated v;
        v.Start(rowW[0] * (q0 - q2) + rowW[1] * (q1 - q2) + area * q2, stepX[0] * (q0 - q2) + stepX[1] * (q1 - q2),
                stepY[0] * (q0 - q2) + stepY[1] * (q1 - q2), area);
        return v;
    };
    // Each edge's bound on the row's span, stepped down the rows: the first pixel inside for an
    // edge that rises along x, the last one for one that falls (ceil(-w / sx), floor(w / -sx)).
    Stepper bound[3];
    for (int e = 0; e < 3; ++e) {
        const i64 w = rowW[e] + bias[e];
        if (stepX[e] > 0)
            bound[e].Start(-w + stepX[e] - 1, -stepY[e], stepX[e]);
        else if (stepX[e] < 0)
            bound[e].Start(w, stepY[e], -stepX[e]);
    }

    const u32 flat = Join(c[0].a, c[0].r, c[0].g, c[0].b);
    static thread_local std::vector<u32> span, mods;
    const std::vector<u32>* texels = picture != nullptr ? picture->pixels.get() : nullptr;
    const int tw = picture != nullptr ? picture->w : 0, th = picture != nullptr ? picture->h : 0;
    Interpolated cr, cg, cb, ca, ss, st;
    if (!uniform) {
        cr = value(c[0].r, c[1].r, c[2].r);
        cg = value(c[0].g, c[1].g, c[2].g);
        cb = value(c[0].b, c[1].b, c[2].b);
        ca = value(c[0].a, c[1].a, c[2].a);
    }
    if (texels != nullptr) {
        ss = value(s[0], s[1], s[2]);
        st = value(t[0], t[1], t[2]);
    }

    for (int row = 0; row < box.h; ++row) {
        // The span of this row inside all three edges.
        i64 lo = 0, hi = box.w - 1;
        for (int e = 0; e < 3; ++e) {
            if (stepX[e] == 0) {
                if (rowW[e] + bias[e] < 0) hi = -1;
            } else if (stepX[e] > 0) {
                lo = std::max(lo, bound[e].q);
            } else {
                hi = std::min(hi, bound[e].q);
            }
            if (stepX[e] != 0) bound[e].Next();
        }
        if (lo <= hi) {
            u32* dst = m_pixels + static_cast<std::size_t>(box.y + row) * m_pitch + box.x;
            const int x0 = static_cast<int>(lo);
            Stepper sr, sg, sb, sa;
            if (!uniform) {
                sr = cr.MoveTo(row, x0);
                sg = cg.MoveTo(row, x0);
                sb = cb.MoveTo(row, x0);
                sa = ca.MoveTo(row, x0);
            }
            const int n = static_cast<int>(hi - lo + 1);
            if (texels == nullptr) {
                if (uniform && !blending) {
                    std::fill(dst + lo, dst + hi + 1, flat);
                } else if (uniform) {
                    ShiftedFill(dst + lo, flat, n);
                } else {
                    for (i64 x = lo; x <= hi; ++x) {
                        const u32 colour = Join(static_cast<u32>(sa.q), static_cast<u32>(sr.q), static_cast<u32>(sg.q),
                                                static_cast<u32>(sb.q));
                        dst[x] = blending ? Shifted(colour, dst[x]) : colour;
                        sr.Next();
                        sg.Next();
                        sb.Next();
                        sa.Next();
                    }
                }
            } else {
                // Unblended and unmodulated, the texels are the pixels.
                const bool copy = uniform && !blending && !m.color && !m.alpha;
                u32* out = dst + lo;
                if (!copy) {
                    span.resize(static_cast<std::size_t>(n));
                    out = span.data();
                }
                if (inside)
                    TexelsInside(out, n, ss.MoveTo(row, x0), st.MoveTo(row, x0), texels->data(), tw);
                else
                    TexelsCut(out, n, ss.MoveTo(row, x0), st.MoveTo(row, x0), texels->data(), tw, th);
                if (copy) {
                    // (done)
                } else if (uniform) {
                    GenericSpan(dst + lo, span.data(), nullptr, Pack(m), n, blending);
                } else {
                    // Each pixel's colour modulates its texel (SDL modulates every channel then).
                    mods.resize(static_cast<std::size_t>(n));
                    const bool steady = sr.Constant() && sg.Constant() && sb.Constant() && sa.Constant();
                    for (int i = 0; i < n; ++i) {
                        mods[static_cast<std::size_t>(i)] = Join(static_cast<u32>(sa.q), static_cast<u32>(sr.q),
                                                                 static_cast<u32>(sg.q), static_cast<u32>(sb.q));
                        if (steady) continue;
                        sr.Next();
                        sg.Next();
                        sb.Next();
                        sa.Next();
                    }
                    GenericSpan(dst + lo, span.data(), mods.data(), 0, n, blending);
                }
            }
        }
        for (int e = 0; e < 3; ++e) rowW[e] += stepY[e];
    }
}

}  // namespace Quillfen::Platform
