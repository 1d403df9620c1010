#pragma once

#include <cstdint>

namespace Quillfen::SongGen {

// Small seeded generator (splitmix64): the same seed gives the same song on every machine,
// independent of the standard library's distributions.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t Next();
    // Uniform in [0, 1).
    double Uniform();
    // Uniform integer in [lo, hiExclusive); lo when the range is empty.
    int Range(int lo, int hiExclusive);
    bool Chance(double probability) { return Uniform() < probability; }
    // Uniform in [-1, 1): white noise.
    float Noise() { return static_cast<float>(Uniform() * 2.0 - 1.0); }

private:
    std::uint64_t m_state;
};

}  // namespace Quillfen::SongGen
