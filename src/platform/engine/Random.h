#pragma once

#include <cstdint>
#include <random>

namespace Quillfen::Platform {

// The one process-wide uniform generator. Integer draws over [a, b) exclude b;
// float draws over [a, b] include both ends.
class Random {
public:
    static void Seed(std::uint64_t seed);
    static std::uint64_t CurrentSeed();

    // Uniform integer n with minInclusive <= n < maxExclusive; returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive]; returns minInclusive when max < min.
    static float Range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    static float Value();

    static std::mt19937_64& Engine();
};

}  // namespace Quillfen::Platform
