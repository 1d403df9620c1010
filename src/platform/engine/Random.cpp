/*
 * Draws its numbers from one shared 64-bit Mersenne Twister, so the same seed repeats the same
 * results as long as the draws come in the same order.
 */
#include "platform/engine/Random.h"

#include <cmath>

namespace Quillfen::Platform {
namespace {

constexpr std::uint64_t kDefaultSeed = 0x5175696c6c66656eULL;  // fixed, so runs repeat unless seeded

std::uint64_t g_seed = kDefaultSeed;
std::mt19937_64 g_engine(kDefaultSeed);

}  // namespace

void Random::Seed(std::uint64_t seed) {
    g_seed = seed;
    g_engine.seed(seed);
}

std::uint64_t Random::CurrentSeed() { return g_seed; }

std::mt19937_64& Random::Engine() { return g_engine; }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the minus one: Range(0, 3) draws 0, 1 or 2.
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(g_engine);
}

float Random::Range(float minInclusive, float maxInclusive) {
    // Written as a negation so that a NaN bound also returns minInclusive.
    if (!(maxInclusive > minInclusive)) return minInclusive;
    // 24 random bits mapped onto [0, 1] with both ends reachable.
    constexpr std::uint64_t kSteps = (1ULL << 24) - 1;
    // Keeps the top 24 of 64 bits, so bits can equal kSteps and t can reach 1.
    std::uint64_t bits = g_engine() >> 40;
    double t = static_cast<double>(bits) / static_cast<double>(kSteps);
    double v = static_cast<double>(minInclusive) + t * (static_cast<double>(maxInclusive) - minInclusive);
    return static_cast<float>(v);
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace Quillfen::Platform
