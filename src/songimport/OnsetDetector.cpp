#include "songimport/OnsetDetector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <numbers>

#include "platform/audio/RealFft.h"
#include "songimport/ValueAtShare.h"

namespace Quillfen::SongImport {
namespace {

constexpr int kSectionBands = 6;
// Peaks closer than this fold into the stronger one: one hit, one note.
constexpr double kMinOnsetGap = 0.03;
// Half the span of the local median a peak must stand above.
constexpr double kMedianSpan = 0.4;
// A pitched note's partials are still sounding this long after they rise; a drum's have died.
constexpr double kSustainSeconds = 0.15;
constexpr double kPitchedLowHz = 300, kPitchedHighHz = 5000;
// A partial's neighbourhood: the bins from kPartialGap to kPartialGap + kPartialSpan - 1 away
// (a windowed sine spreads over two bins either side).
constexpr int kPartialGap = 3, kPartialSpan = 4;
// A new partial rises this much (log1p scale, about 9 dB) above what the bin held; the random
// ripple of noise seldom does, and not for long.
constexpr float kPartialRise = 1.0f;
// The tune's pitch: frames of this size every hop, pitches from kLowestPitch (MIDI) up, each
// partial weighing 0.8 of the one below; its rise compares kPitchSpan after an onset with before.
constexpr int kPitchFrame = 2048, kPitchHop = 256, kPitches = 42, kPartials = 6;
constexpr int kLowestPitch = 60;
constexpr double kPitchSpan = 0.035;
constexpr float kSalienceFloor = 0.1f;
// A note of the tune sounds on while its salience stays within kSustainDrop of its level just
// after the onset (log ratio: about a quarter) and within kTakenOver of the loudest pitch's (about
// three fifths: a louder pitch is the tune's next note, or the chords after the tune stopped), for
// kLongestSustain at most.
constexpr float kSustainDrop = 1.3f, kTakenOver = 0.5f;
constexpr double kLongestSustain = 4.0;

std::vector<float> Mono(const std::vector<float>& interleaved, int channels, int sampleRate, int& rate) {
    const int factor = std::max(1, sampleRate / OnsetDetector::TargetRate);
    rate = sampleRate / factor;
    const std::size_t frames = interleaved.size() / static_cast<std::size_t>(std::max(1, channels));
    std::vector<float> mono(frames / static_cast<std::size_t>(factor));
    const float scale = 1.0f / static_cast<float>(factor * channels);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        float sum = 0;
        const std::size_t base = i * static_cast<std::size_t>(factor) * static_cast<std::size_t>(channels);
        for (int k = 0; k < factor * channels; ++k) sum += interleaved[base + static_cast<std::size_t>(k)];
        mono[i] = sum * scale;
    }
    return mono;
}

}  // namespace

double OnsetDetector::Analysis::FrameTime(std::size_t frame) const {
    return (static_cast<double>(frame) * Hop + FrameSize / 2.0) / rate;
}

OnsetDetector::Analysis OnsetDetector::Analyse(const std::vector<float>& interleaved, int channels, int sampleRate,
                                               const std::function<void(double)>& progress) {
    Analysis a;
    if (channels <= 0 || sampleRate <= 0) return a;
    const std::vector<float> x = Mono(interleaved, channels, sampleRate, a.rate);
    a.frameSeconds = static_cast<double>(Hop) / a.rate;
    a.seconds = static_cast<double>(x.size()) / a.rate;
    if (x.size() < static_cast<std::size_t>(FrameSize)) return a;
    const std::size_t frames = (x.size() - FrameSize) / Hop + 1;

    std::vector<float> window(FrameSize);
    for (int n = 0; n < FrameSize; ++n)
        window[static_cast<std::size_t>(n)] =
            static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / (FrameSize - 1)));
    const int bins = FrameSize / 2 + 1;
    const double binHz = static_cast<double>(a.rate) / FrameSize;
    auto bandOf = [&](int bin, int count, double lowest) {
        // Bands equal on a log scale of frequency above `lowest`.
        const double hz = std::max(bin * binHz, lowest);
        const double top = a.rate / 2.0;
        return std::min(count - 1, static_cast<int>(count * std::log(hz / lowest) / std::log(top / lowest)));
    };
    std::vector<int> onsetBand(static_cast<std::size_t>(bins)), sectionBand(static_cast<std::size_t>(bins));
    for (int b = 0; b < bins; ++b) {
        const double hz = b * binHz;
        onsetBand[static_cast<std::size_t>(b)] = hz < 250 ? 0 : hz < 2500 ? 1 : 2;
        sectionBand[static_cast<std::size_t>(b)] = bandOf(b, kSectionBands, 60.0);
    }
    std::array<int, Bands> binsInBand{};
    for (int b = 1; b < bins; ++b) ++binsInBand[static_cast<std::size_t>(onsetBand[static_cast<std::size_t>(b)])];

    Platform::RealFft fft(FrameSize);
    std::vector<float> frame(FrameSize), mags, logPrev(static_cast<std::size_t>(bins), 0.0f),
        logNow(static_cast<std::size_t>(bins));
    std::vector<float> flux(frames, 0.0f);
    std::vector<std::array<float, Bands>> bandFlux(frames);
    // The last few frames' log spectra, to tell a rise that lasts (a note) from one that dies away
    // (a drum).
    const auto hold = static_cast<std::size_t>(std::max(2, static_cast<int>(std::lround(kSustainSeconds / a.frameSeconds))));
    const std::size_t ringSize = hold + 2;
    std::vector<std::vector<float>> ring(ringSize, std::vector<float>(static_cast<std::size_t>(bins), 0.0f));
    const int pitchedLow = static_cast<int>(std::ceil(kPitchedLowHz / binHz)),
              pitchedHigh = std::min(bins - 1, static_cast<int>(kPitchedHighHz / binHz));
    std::vector<float> pitched(frames, 0.0f);
    a.energy.assign(frames, 0.0f);
    a.bandEnergy.assign(frames, std::vector<float>(kSectionBands, 0.0f));
    for (std::size_t f = 0; f < frames; ++f) {
        const float* src = x.data() + f * Hop;
        double sq = 0;
        for (int n = 0; n < FrameSize; ++n) {
            sq += static_cast<double>(src[n]) * src[n];
            frame[static_cast<std::size_t>(n)] = src[n] * window[static_cast<std::size_t>(n)];
        }
        a.energy[f] = static_cast<float>(std::sqrt(sq / FrameSize));
        fft.Magnitudes(frame.data(), mags);
        std::array<float, Bands> bf{};
        std::array<double, kSectionBands> be{};
        for (int b = 1; b < bins; ++b) {
            const auto ub = static_cast<std::size_t>(b);
            const float m = mags[ub];
            logNow[ub] = std::log1p(100.0f * m);
            const float rise = logNow[ub] - logPrev[ub];
            if (f > 0 && rise > 0) bf[static_cast<std::size_t>(onsetBand[ub])] += rise;
            be[static_cast<std::size_t>(sectionBand[ub])] += static_cast<double>(m) * m;
        }
        float total = 0;
        for (float v : bf) total += v;
        flux[f] = total;
        // Per bin: the high band has most of the bins, which says nothing of where a hit sounds.
        for (std::size_t k = 0; k < bf.size(); ++k) bf[k] /= static_cast<float>(std::max(1, binsInBand[k]));
        bandFlux[f] = bf;
        for (int k = 0; k < kSectionBands; ++k)
            a.bandEnergy[f][static_cast<std::size_t>(k)] = static_cast<float>(std::log1p(be[static_cast<std::size_t>(k)]));
        // A partial stands above the spectrum around it; noise (a snare, a hat, their reverb) does not.
        auto& tonal = ring[f % ringSize];
        for (int b = pitchedLow; b <= pitchedHigh; ++b) {
            float around = 0;
            for (int d = kPartialGap; d < kPartialGap + kPartialSpan; ++d)
                around += logNow[static_cast<std::size_t>(std::max(0, b - d))] +
                          logNow[static_cast<std::size_t>(std::min(bins - 1, b + d))];
            tonal[static_cast<std::size_t>(b)] =
                std::max(0.0f, logNow[static_cast<std::size_t>(b)] - around / (2 * kPartialSpan));
        }
        if (f >= hold + 1) {
            // Frame g = f - hold: how much of its rise is still there `hold` frames on.
            const std::size_t g = f - hold;
            const auto& before = ring[(g - 1) % ringSize];
            const auto& at = ring[(g + 1) % ringSize];
            const auto& later = ring[f % ringSize];
            float sum = 0;
            for (int b = pitchedLow; b <= pitchedHigh; ++b) {
                const auto ub = static_cast<std::size_t>(b);
                const float r = std::min(at[ub], later[ub]) - before[ub];
                if (r > kPartialRise) sum += r;
            }
            pitched[g] = sum;
        }
        std::swap(logPrev, logNow);
        if (progress && f % 4096 == 0) progress(0.8 * static_cast<double>(f) / static_cast<double>(frames));
    }

    // Each band to its own scale (the loudest of its rises, leaving out the odd outlier), so a hit
    // in a quiet band counts as much as one in a busy band, and no band counts for its width.
    std::array<float, Bands> bandScale{};
    std::vector<float> values(frames);
    for (std::size_t k = 0; k < Bands; ++k) {
        for (std::size_t f = 0; f < frames; ++f) values[f] = bandFlux[f][k];
        bandScale[k] = std::max(1e-6f, ValueAtShare(values, 99));
    }
    for (auto& bf : bandFlux)
        for (std::size_t k = 0; k < Bands; ++k) bf[k] /= bandScale[k];

    // The local median the novelty stands above; a floor relative to the loudest rise keeps the
    // steady hiss of noise and the last bits of a fade from becoming notes.
    const int span = std::max(1, static_cast<int>(kMedianSpan / a.frameSeconds));
    auto aboveMedian = [&](const std::vector<float>& values, std::vector<float>& novelty) {
        const float peakValue = values.empty() ? 0.0f : *std::max_element(values.begin(), values.end());
        const float floor = 0.1f * peakValue;
        novelty.assign(frames, 0.0f);
        std::vector<float> windowValues;
        for (std::size_t f = 0; f < frames; ++f) {
            const std::size_t lo = f >= static_cast<std::size_t>(span) ? f - static_cast<std::size_t>(span) : 0;
            const std::size_t hi = std::min(frames, f + static_cast<std::size_t>(span) + 1);
            // The median of a stride of the span is as good and a lot cheaper.
            windowValues.clear();
            for (std::size_t k = lo; k < hi; k += 3) windowValues.push_back(values[k]);
            const float threshold = 1.4f * ValueAtShare(windowValues, 50) + floor;
            novelty[f] = std::max(0.0f, values[f] - threshold);
        }
    };
    aboveMedian(flux, a.novelty);
    // The pitched rises to their own scale, as the bands are.
    std::vector<float> pitchedNovelty;
    aboveMedian(pitched, pitchedNovelty);
    {
        std::vector<float> sorted = pitched;
        const float scale = std::max(1e-6f, ValueAtShare(sorted, 99));
        for (auto& p : pitched) p /= scale;
    }

    const int near = std::max(1, static_cast<int>(kMinOnsetGap / a.frameSeconds));
    auto isPeak = [&](const std::vector<float>& novelty, std::size_t f) {
        const float v = novelty[f];
        if (v <= 0) return false;
        const std::size_t lo = f >= static_cast<std::size_t>(near) ? f - static_cast<std::size_t>(near) : 0;
        const std::size_t hi = std::min(frames - 1, f + static_cast<std::size_t>(near));
        for (std::size_t k = lo; k <= hi; ++k)
            if (novelty[k] > v || (novelty[k] == v && k < f)) return false;
        return true;
    };
    // Each peak refined to where the waveform's energy rises most. Running energy sums over each
    // peak's search range only: a whole song's would cost more memory than its samples.
    std::vector<double> prefix;
    const auto w = static_cast<std::size_t>(std::max(4, a.rate / 500));  // 2 ms
    auto onsetAt = [&](std::size_t f, Onset& o) {
        // The rise that made this frame's flux lies in its newest samples or the hop before them.
        const std::size_t from = f * Hop >= Hop + w ? f * Hop - Hop : w;
        const std::size_t to = std::min(x.size() - w, f * Hop + FrameSize);
        if (to <= from) return false;
        double bestRise = -1;
        std::size_t best = from;
        const std::size_t base = from - w;  // prefix[k] sums the squares of x[base, base + k)
        prefix.assign(to + w - base + 1, 0.0);
        for (std::size_t k = 0; k + 1 < prefix.size(); ++k)
            prefix[k + 1] = prefix[k] + static_cast<double>(x[base + k]) * x[base + k];
        for (std::size_t n = from; n < to; ++n) {
            const std::size_t i = n - base;
            const double rise = (prefix[i + w] - prefix[i]) - (prefix[i] - prefix[i - w]);
            if (rise > bestRise) {
                bestRise = rise;
                best = n;
            }
        }
        o.time = static_cast<double>(best) / a.rate;
        o.strength = a.novelty[f];
        const auto& bf = bandFlux[f];
        o.band = static_cast<int>(std::max_element(bf.begin(), bf.end()) - bf.begin());
        o.bandStrength = bf;
        float p = 0;
        for (std::size_t k = f >= 2 ? f - 2 : 0; k <= std::min(frames - 1, f + 2); ++k) p = std::max(p, pitched[k]);
        o.pitched = p;
        return true;
    };
    for (std::size_t f = 1; f + 1 < frames; ++f) {
        Onset o;
        if (!isPeak(a.novelty, f) || !onsetAt(f, o)) continue;
        if (!a.onsets.empty() && o.time - a.onsets.back().time < kMinOnsetGap) {
            if (o.strength > a.onsets.back().strength) a.onsets.back() = o;
            continue;
        }
        a.onsets.push_back(o);
    }
    // A note of the tune under louder drums may not stand out of the whole spectrum's flux: the
    // pitched rises find it.
    std::vector<Onset> tune;
    for (std::size_t f = 1; f + 1 < frames; ++f) {
        Onset o;
        if (!isPeak(pitchedNovelty, f) || !onsetAt(f, o)) continue;
        auto it = std::lower_bound(a.onsets.begin(), a.onsets.end(), o.time - kMinOnsetGap,
                                   [](const Onset& x, double t) { return x.time < t; });
        if (it != a.onsets.end() && it->time - o.time < kMinOnsetGap) {
            it->pitched = std::max(it->pitched, o.pitched);
            continue;
        }
        if (!tune.empty() && o.time - tune.back().time < kMinOnsetGap) continue;
        tune.push_back(o);
    }
    if (!tune.empty()) {
        std::vector<Onset> all;
        all.reserve(a.onsets.size() + tune.size());
        std::merge(a.onsets.begin(), a.onsets.end(), tune.begin(), tune.end(), std::back_inserter(all),
                   [](const Onset& x, const Onset& y) { return x.time < y.time; });
        a.onsets = std::move(all);
    }
    // The tune's pitch: a longer frame resolves the partials of each pitch from 196 Hz (G3) up
    // three and a half octaves; its salience sums the partials' magnitudes. An onset is the tune's
    // when the most salient pitch just after it was far less salient just before.
    {
        const int size = kPitchFrame, hop = kPitchHop;
        if (x.size() >= static_cast<std::size_t>(size)) {
            const std::size_t pframes = (x.size() - static_cast<std::size_t>(size)) / static_cast<std::size_t>(hop) + 1;
            const double pbinHz = static_cast<double>(a.rate) / size;
            std::vector<float> pwindow(static_cast<std::size_t>(size));
            for (int n = 0; n < size; ++n)
                pwindow[static_cast<std::size_t>(n)] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / (size - 1)));
            // Per pitch, per partial: the bins to look in.
            std::vector<std::array<int, kPartials>> partialBin(kPitches);
            for (int m = 0; m < kPitches; ++m)
                for (int h = 0; h < kPartials; ++h) {
                    const double hz = 440.0 * std::pow(2.0, (kLowestPitch + m - 69) / 12.0) * (h + 1);
                    partialBin[static_cast<std::size_t>(m)][static_cast<std::size_t>(h)] =
                        std::min(size / 2 - 1, static_cast<int>(std::lround(hz / pbinHz)));
                }
            Platform::RealFft pfft(size);
            std::vector<float> pframe(static_cast<std::size_t>(size)), pmags;
            std::vector<float> salience(pframes * kPitches);
            for (std::size_t k = 0; k < pframes; ++k) {
                const float* src = x.data() + k * static_cast<std::size_t>(hop);
                for (int n = 0; n < size; ++n) pframe[static_cast<std::size_t>(n)] = src[n] * pwindow[static_cast<std::size_t>(n)];
                pfft.Magnitudes(pframe.data(), pmags);
                for (int m = 0; m < kPitches; ++m) {
                    double sum = 0, weight = 1;
                    for (int h = 0; h < kPartials; ++h, weight *= 0.8) {
                        const int b = partialBin[static_cast<std::size_t>(m)][static_cast<std::size_t>(h)];
                        sum += weight * std::max({pmags[static_cast<std::size_t>(b - 1)], pmags[static_cast<std::size_t>(b)],
                                                  pmags[static_cast<std::size_t>(b + 1)]});
                    }
                    salience[k * kPitches + static_cast<std::size_t>(m)] = static_cast<float>(sum);
                }
            }
            // Salience above a floor at a share of the song's typical loudest pitch, so a pitch
            // rising out of silence counts as much as one rising out of a quiet background, no more.
            {
                std::vector<float> loudest(pframes);
                for (std::size_t k = 0; k < pframes; ++k)
                    loudest[k] = *std::max_element(salience.begin() + static_cast<std::ptrdiff_t>(k * kPitches),
                                                   salience.begin() + static_cast<std::ptrdiff_t>((k + 1) * kPitches));
                const float floor = std::max(1e-6f, kSalienceFloor * ValueAtShare(loudest, 50));
                for (auto& v : salience) v = std::log(floor + v);
            }
            const auto span = static_cast<std::size_t>(std::lround(kPitchSpan * a.rate / hop));
            std::vector<double> before(kPitches), after(kPitches);
            for (auto& o : a.onsets) {
                const auto at = static_cast<std::size_t>(o.time * a.rate);
                // Frames wholly after the onset, and wholly before it.
                const std::size_t firstAfter = (at + static_cast<std::size_t>(hop) - 1) / static_cast<std::size_t>(hop);
                if (at < static_cast<std::size_t>(size) || firstAfter + span > pframes) continue;
                const std::size_t lastBefore = (at - static_cast<std::size_t>(size)) / static_cast<std::size_t>(hop);
                const std::size_t firstBefore = lastBefore + 1 >= span ? lastBefore + 1 - span : 0;
                std::fill(before.begin(), before.end(), 0.0);
                std::fill(after.begin(), after.end(), 0.0);
                for (std::size_t k = firstAfter; k < firstAfter + span; ++k)
                    for (int m = 0; m < kPitches; ++m) after[static_cast<std::size_t>(m)] += salience[k * kPitches + static_cast<std::size_t>(m)];
                for (std::size_t k = firstBefore; k <= lastBefore; ++k)
                    for (int m = 0; m < kPitches; ++m) before[static_cast<std::size_t>(m)] += salience[k * kPitches + static_cast<std::size_t>(m)];
                const auto top = static_cast<std::size_t>(std::max_element(after.begin(), after.end()) - after.begin());
                const double rise = after[top] / static_cast<double>(span) -
                                    before[top] / static_cast<double>(lastBefore + 1 - firstBefore);
                o.melody = static_cast<float>(std::max(0.0, rise));
                o.melodyPitch = kLowestPitch + static_cast<int>(top);
                // The note sounds on while its pitch stays near its level just after the onset
                // and near the loudest pitch (the next note of the tune takes over).
                const double level = after[top] / static_cast<double>(span);
                o.melodyLevel = static_cast<float>(level);
                std::size_t k = firstAfter + span;
                const std::size_t longest =
                    std::min(pframes, k + static_cast<std::size_t>(kLongestSustain * a.rate / hop));
                for (; k < longest; ++k) {
                    const float* row = salience.data() + k * kPitches;
                    if (row[top] < level - kSustainDrop || row[top] < *std::max_element(row, row + kPitches) - kTakenOver)
                        break;
                }
                o.sustain = static_cast<double>(k - firstAfter) * hop / a.rate;
            }
        }
    }
    if (progress) progress(1.0);
    return a;
}

}  // namespace Quillfen::SongImport
