/*
 * Keeps a token bucket per caller, all under one mutex: a request first adds the tokens earned
 * since the caller's last one, refused or not, then spends one token or is turned away.
 */
#include "service/RateLimiter.h"

#include <algorithm>

namespace Quillfen::Service {

// A burst below 1 is raised to 1, since a bucket that cannot hold a whole token would refuse every
// request.
RateLimiter::RateLimiter(double perSecond, double burst) : m_perSecond(perSecond), m_burst(std::max(1.0, burst)) {}

bool RateLimiter::Allow(const std::string& caller, Clock::time_point now) {
    if (!Enabled()) return true;
    std::lock_guard lock(m_mutex);
    if (++m_sincePrune >= 4096) Prune(now);
    auto [it, fresh] = m_buckets.try_emplace(caller);
    Bucket& bucket = it->second;
    if (fresh) {
        bucket.tokens = m_burst;
    } else {
        const double seconds = std::chrono::duration<double>(now - bucket.last).count();
        // At 20 per second and a burst of 60, an empty bucket holds 10 tokens after half a second
        // and stops at 60 after three.
        bucket.tokens = std::min(m_burst, bucket.tokens + std::max(0.0, seconds) * m_perSecond);
    }
    bucket.last = now;
    if (bucket.tokens < 1.0) return false;
    bucket.tokens -= 1.0;
    return true;
}

void RateLimiter::Prune(Clock::time_point now) {
    m_sincePrune = 0;
    // A bucket that has refilled completely says nothing a fresh one would not.
    const double refill = m_burst / m_perSecond;
    std::erase_if(m_buckets, [&](const auto& entry) {
        return std::chrono::duration<double>(now - entry.second.last).count() > refill;
    });
}

}  // namespace Quillfen::Service
