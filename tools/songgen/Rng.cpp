/*
 * Steps a 64-bit counter and scrambles a copy of it for each draw.
 */
#include "Rng.h"

namespace Quillfen::SongGen {

std::uint64_t Rng::Next() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double Rng::Uniform() {
    // Keeps the top 53 bits, which a double holds exactly, so 1.0 is never reached.
    return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}

int Rng::Range(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    auto span = static_cast<std::uint64_t>(hiExclusive - lo);
    return lo + static_cast<int>(Next() % span);
}

}  // namespace Quillfen::SongGen
