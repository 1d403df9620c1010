#include "songimport/TempoEstimator.h"

#include <algorithm>
#include <cmath>

namespace Quillfen::SongImport {
namespace {

// An onset this close to a beat counts as on it.
constexpr double kOnGrid = 0.03;
// How much the in-between beats must carry, against the beats, for the faster tempo to be the beat.
constexpr double kFasterShare = 0.4;

constexpr double kSubdivisions[] = {0.0, 0.25, 1.0 / 3.0, 0.5, 2.0 / 3.0, 0.75, 1.0};

// Distance in beats to the nearest beat, half or third of a beat: what counts as on the grid.
double GridDistance(double beats) {
    const double frac = beats - std::floor(beats);
    double best = 1;
    for (double s : {0.0, 1.0 / 3.0, 0.5, 2.0 / 3.0, 1.0}) best = std::min(best, std::abs(frac - s));
    return best;
}

// Least-squares grid through the onsets that lie within a tenth of a beat of a beat.
bool Fit(const std::vector<OnsetDetector::Onset>& onsets, double& period, double& phase) {
    double sw = 0, sk = 0, st = 0, skk = 0, skt = 0;
    std::size_t used = 0;
    for (const auto& o : onsets) {
        const double beats = (o.time - phase) / period;
        const double k = std::round(beats);
        if (std::abs(beats - k) > 0.1) continue;
        const double w = o.strength;
        sw += w;
        sk += w * k;
        st += w * o.time;
        skk += w * k * k;
        skt += w * k * o.time;
        ++used;
    }
    const double det = sw * skk - sk * sk;
    if (used < 4 || det <= 1e-12) return false;
    const double p = (sw * skt - sk * st) / det;
    if (p <= 0) return false;
    period = p;
    phase = (st - p * sk) / sw;
    return true;
}

}  // namespace

std::optional<double> TempoEstimator::BeatGrid::Snap(double time, double tolerance) const {
    const double beats = (time - phase) / period;
    const double base = std::floor(beats);
    double best = time;
    double bestDistance = tolerance;
    bool found = false;
    for (double s : kSubdivisions) {
        const double t = phase + (base + s) * period;
        if (std::abs(t - time) <= bestDistance) {
            bestDistance = std::abs(t - time);
            best = t;
            found = true;
        }
    }
    if (!found) return std::nullopt;
    return best;
}

std::optional<TempoEstimator::BeatGrid> TempoEstimator::Estimate(const OnsetDetector::Analysis& a) {
    if (a.onsets.size() < 8 || a.frameSeconds <= 0) return std::nullopt;
    const auto& o = a.novelty;
    const auto minLag = static_cast<std::size_t>(std::floor(60.0 / MaxBpm / a.frameSeconds));
    const auto maxLag = static_cast<std::size_t>(std::ceil(60.0 / MinBpm / a.frameSeconds));
    if (o.size() < 2 * maxLag + 2) return std::nullopt;
    std::vector<double> acf(maxLag + 2, 0.0);
    for (std::size_t lag = minLag > 0 ? minLag - 1 : 0; lag <= maxLag + 1; ++lag) {
        double s = 0;
        for (std::size_t i = lag; i < o.size(); ++i) s += static_cast<double>(o[i]) * o[i - lag];
        acf[lag] = s / static_cast<double>(o.size() - lag);
    }
    std::size_t best = minLag;
    for (std::size_t lag = minLag; lag <= maxLag; ++lag)
        if (acf[lag] > acf[best]) best = lag;
    if (acf[best] <= 0) return std::nullopt;
    // The fastest of the beat's multiples that still repeats well is the beat (not the bar).
    for (int div : {3, 2}) {
        const std::size_t lag = static_cast<std::size_t>(std::lround(static_cast<double>(best) / div));
        if (lag < minLag) continue;
        double peak = 0;
        for (std::size_t l = lag - 1; l <= lag + 1; ++l) peak = std::max(peak, acf[l]);
        if (peak >= 0.6 * acf[best]) {
            std::size_t p = lag - 1;
            for (std::size_t l = lag - 1; l <= lag + 1; ++l)
                if (acf[l] > acf[p]) p = l;
            best = p;
            break;
        }
    }
    // Between frames, by the parabola through the peak.
    double lag = static_cast<double>(best);
    if (best > 0 && best + 1 < acf.size()) {
        const double l = acf[best - 1], c = acf[best], r = acf[best + 1];
        const double d = l - 2 * c + r;
        if (d < 0) lag += 0.5 * (l - r) / d;
    }

    BeatGrid grid;
    grid.period = lag * a.frameSeconds;
    const auto strongest = std::max_element(a.onsets.begin(), a.onsets.end(),
                                            [](const auto& x, const auto& y) { return x.strength < y.strength; });
    grid.phase = strongest->time;
    for (int i = 0; i < 4; ++i)
        if (!Fit(a.onsets, grid.period, grid.phase)) return std::nullopt;
    if (grid.Bpm() < MinBpm * 0.9 || grid.Bpm() > MaxBpm * 1.1) return std::nullopt;

    // Twice the tempo or half of it repeats as well; which one is the beat? At the slower of the
    // two, the faster one's extra beats fall half way between beats: when they carry about as much
    // as the beats themselves (a snare on two and four, clicks on every beat) the faster tempo is
    // the beat, when they are light (the hats between the beats) the slower one is.
    // The strength of the onsets on a grid's beats (offset 0) or half way between them (0.5);
    // lowBand: of their low band alone.
    auto sumOn = [&](double period, double phase, double offset, bool lowBand) {
        double sum = 0;
        for (const auto& x : a.onsets) {
            if (x.strength <= 0) continue;  // a pitched rise alone says nothing of the drums
            const double beats = (x.time - phase) / period - offset;
            if (std::abs(beats - std::round(beats)) * period < kOnGrid)
                sum += lowBand ? x.strength * x.bandStrength[0] : x.Weight();
        }
        return sum;
    };
    const bool canDouble = grid.Bpm() * 2 <= MaxBpm * 1.05;
    const bool canHalve = grid.Bpm() / 2 >= MinBpm * 0.95;
    if (canDouble || canHalve) {
        const double slow = canDouble ? grid.period : grid.period * 2;
        const double onBeats = sumOn(slow, grid.phase, 0, false), between = sumOn(slow, grid.phase, 0.5, false);
        if (std::min(onBeats, between) >= kFasterShare * std::max(onBeats, between)) {
            grid.period = slow / 2;
        } else {
            grid.period = slow;
            if (between > onBeats) grid.phase += slow / 2;
        }
        if (!Fit(a.onsets, grid.period, grid.phase)) return std::nullopt;
    }
    // The beat, not the off-beat: the kicks fall on it. A grid started on a loud off-beat hat
    // moves half a beat when more of the low band's rises lie half way between its beats.
    if (sumOn(grid.period, grid.phase, 0.5, true) > 1.2 * sumOn(grid.period, grid.phase, 0, true))
        grid.phase += grid.period / 2;

    double on = 0, all = 0;
    for (const auto& x : a.onsets) {
        all += x.strength;
        if (GridDistance((x.time - grid.phase) / grid.period) * grid.period < 0.025) on += x.strength;
    }
    grid.confidence = all > 0 ? on / all : 0;
    if (grid.confidence < MinConfidence) return std::nullopt;
    return grid;
}

}  // namespace Quillfen::SongImport
