/*
 * Collects the timing errors of a level's hits in milliseconds and reduces them to a median and a
 * spread. Reset starts a level, Record adds hits, and FinishLevel appends the median to a short
 * list in the preferences. That list decides whether to suggest calibration, and a new audio
 * offset clears it.
 */
#include "level/HitTiming.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "data/QFPlayerPrefsDefine.h"
#include "platform/storage/PreferenceStore.h"

namespace Quillfen::Corvala {
namespace {

// Interpolates between neighbours and needs a sorted list that is not empty. For 10, 20, 40, 80
// and q = 0.25 the position is 0.75, which gives 17.5.
double Quantile(const std::vector<double>& sorted, double q) {
    const double pos = q * static_cast<double>(sorted.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(pos));
    const auto hi = std::min(sorted.size() - 1, lo + 1);
    return sorted[lo] + (sorted[hi] - sorted[lo]) * (pos - static_cast<double>(lo));
}

}  // namespace

HitTiming::Summary HitTiming::Summarise(std::vector<double> ms) {
    Summary s;
    s.count = ms.size();
    if (ms.empty()) return s;
    std::sort(ms.begin(), ms.end());
    s.medianMs = Quantile(ms, 0.5);
    // Half the distance between the quartiles, so a few wild hits barely move it.
    s.spreadMs = (Quantile(ms, 0.75) - Quantile(ms, 0.25)) / 2;
    return s;
}

void HitTiming::Reset() { s_hits.clear(); }

// A NaN would break the ordering std::sort relies on.
void HitTiming::Record(double ms) {
    if (std::isfinite(ms)) s_hits.push_back(ms);
}

HitTiming::Summary HitTiming::Current() { return Summarise(s_hits); }

std::vector<double> HitTiming::KeptMedians() {
    std::vector<double> medians;
    const std::string text = Platform::PreferenceStore::GetString(QFPlayerPrefsDefine::HIT_TIMING_MEDIANS);
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        double v = 0;
        // Parsing stops at the comma, which is skipped below, so "12.5,-3" yields 12.5 and -3.
        auto r = std::from_chars(p, end, v);
        if (r.ec != std::errc() || !std::isfinite(v)) return {};  // a damaged value counts as none
        medians.push_back(v);
        p = r.ptr;
        if (p < end && *p == ',') ++p;
    }
    return medians;
}

void HitTiming::FinishLevel() {
    const Summary s = Current();
    if (s.count == 0) return;
    auto medians = KeptMedians();
    medians.push_back(std::round(s.medianMs * 10) / 10);
    // Drops the oldest medians from the front, keeping the latest LevelsKept.
    if (medians.size() > LevelsKept) medians.erase(medians.begin(), medians.end() - LevelsKept);
    std::string text;
    for (double m : medians) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, m);
        if (!text.empty()) text += ',';
        text.append(buf, r.ptr);
    }
    Platform::PreferenceStore::SetString(QFPlayerPrefsDefine::HIT_TIMING_MEDIANS, text);
}

bool HitTiming::ShouldSuggestCalibration() {
    const auto medians = KeptMedians();
    if (medians.size() < LevelsKept) return false;
    // Takes the median of the medians, so one odd level does not trigger the suggestion; the
    // absolute value covers early and late hits alike.
    return std::abs(Summarise(medians).medianMs) > SuggestAboveMs;
}

void HitTiming::ForgetKept() { Platform::PreferenceStore::DeleteKey(QFPlayerPrefsDefine::HIT_TIMING_MEDIANS); }

int HitTiming::AudioOffsetMs() {
    return std::clamp(Platform::PreferenceStore::GetInt(QFPlayerPrefsDefine::AUDIO_OFFSET_MS), -MaxOffsetMs, MaxOffsetMs);
}

void HitTiming::SetAudioOffsetMs(int ms) {
    Platform::PreferenceStore::SetInt(QFPlayerPrefsDefine::AUDIO_OFFSET_MS, std::clamp(ms, -MaxOffsetMs, MaxOffsetMs));
    // The kept medians were measured under the previous offset and say nothing about the new one.
    ForgetKept();
}

}  // namespace Quillfen::Corvala
