#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Quillfen::Service {

// Requests per caller (a token, or the address of a caller without one): a bucket of `burst`
// requests that refills at `perSecond`. Kept per process: a deployment of n processes lets a
// caller spread over them go n times as fast, which the sizes allow for.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // perSecond 0 turns the limit off.
    RateLimiter(double perSecond, double burst);
    // True when the caller may go on; false when it is over its rate.
    bool Allow(const std::string& caller, Clock::time_point now = Clock::now());
    bool Enabled() const { return m_perSecond > 0; }

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point last;
    };
    void Prune(Clock::time_point now);

    double m_perSecond;
    double m_burst;
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
    std::uint32_t m_sincePrune = 0;
};

}  // namespace Quillfen::Service
