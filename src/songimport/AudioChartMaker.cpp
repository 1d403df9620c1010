#include "songimport/AudioChartMaker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include "chart/TovikConfig.h"
#include "songimport/ValueAtShare.h"

namespace Quillfen::SongImport {
namespace {

using Hit = Corvala::ImportedChart::HitObject;

struct Density {
    double perSecond;     // notes a second at most
    double minSeconds;    // closest two notes may be, where the song is at its loudest
    double minStrength;   // share of the strong onsets' strength a note needs
    enum class Pick {
        TuneWalk,     // the tune note by note, thinned to the gap; the beat where the tune rests
        Tune,         // by salience, the tune's pitched rises first
        FewerNormal,  // normal's notes, the clearest of them (kShareOfNormal)
    } pick;
    bool quietSparser;    // quiet passages keep their notes further apart (hard takes every hit)
};

Density DensityOf(AudioChartMaker::Difficulty d) {
    switch (d) {
        case AudioChartMaker::Difficulty::Easy:
            return {0.7, 0, 0, Density::Pick::FewerNormal, false};  // the gap and strength are normal's
        case AudioChartMaker::Difficulty::Normal:
            return {1.2, 0.3, 0.12, Density::Pick::TuneWalk, true};
        case AudioChartMaker::Difficulty::Hard:
            break;
    }
    return {4.0, 0.15, 0.08, Density::Pick::Tune, false};
}

// Easy keeps this share of normal's notes at most, so the two are clearly apart on every song.
constexpr double kShareOfNormal = 0.75;

// The tune and the drums are weighed against the onsets around each note, not the whole song:
// a quiet verse's melody is what a player follows there.
constexpr double kContextSeconds = 1.5;
// What a drum hit counts against a note of the tune, each to the loudest of its kind around.
constexpr double kDrumShare = 0.25;
// Quieter passages (a verse, an intro, a break) keep their notes further apart, up to two and a
// half times the gap, by the cube of how much quieter than the song's loud parts they are: the
// loudest passages (a chorus) are the densest.
constexpr double kLoudnessSeconds = 2.0, kLoudnessBlock = 0.25;
constexpr double kMaxGapStretch = 2.5;
// A note of the tune: its pitch's salience rose this much (log ratio: about 2.2 times on a beat,
// where the ear expects one; 2.7 times between beats), to a level at most kTuneLevel below the
// song's salient notes (the 90th of a hundred: about 2.2 times less), as the tune is what stands
// out: a quieter line under it (an arpeggio, a pad's chord change) is accompaniment.
constexpr float kTuneRise = 1.0f, kTuneRiseOnBeat = 0.8f, kTuneLevel = 0.8f;
// A smaller rise counts too where the note's partials rise about as strongly as the song's strong
// rises: a note of the tune on a pitch the chords already hold rises little in salience.
constexpr float kTuneRiseStrongPartials = 0.6f, kStrongPartials = 0.9f;
// Where the tune rests this many beats, the beat's hits (this share of the strongest around) fill in,
// on the bar's first and middle beats only: the other beats' hits are mostly the drums' busywork.
constexpr double kTuneRestBeats = 1.5;
constexpr double kFillStrength = 0.5;

// How much a place in the bar counts when notes are chosen: a player expects the first beat of
// a bar, then its middle, then the other beats, before eighths and the rest.
constexpr double kBarWeight = 4, kHalfBarWeight = 3, kBeatWeight = 2, kEighthWeight = 1, kFinerWeight = 0.5,
                 kOffGridWeight = 0.3;
constexpr double kOnGrid = 0.03;

double PlaceWeight(double time, const std::optional<TempoEstimator::BeatGrid>& grid, int barPhase) {
    if (!grid) return 1;
    const double beats = (time - grid->phase) / grid->period;
    const double k = std::round(beats);
    if (std::abs(beats - k) * grid->period < kOnGrid) {
        const auto beat = ((static_cast<long long>(k) - barPhase) % 4 + 4) % 4;
        return beat == 0 ? kBarWeight : beat == 2 ? kHalfBarWeight : kBeatWeight;
    }
    const double half = std::round(beats * 2) / 2;
    if (std::abs(beats - half) * grid->period < kOnGrid) return kEighthWeight;
    if (grid->Snap(time, kOnGrid)) return kFinerWeight;
    return kOffGridWeight;
}

// A note of the tune that sounds on this long is a held note (easy and normal).
constexpr double kMinTuneHold = 0.7;
// Hard: a held note needs its sound kept at this share of the hit's energy for this long.
constexpr double kHoldLevel = 0.6;
constexpr double kMinHoldBeats = 2;
constexpr double kMinHoldSeconds = 0.8;
// The hold ends this long before the next note at the latest; after a phrase's closing hold, the
// next note waits as long (a breath).
constexpr double kHoldRest = 0.3;
// Phrases of this many bars; a note of the tune this many beats long closes one wherever it falls.
constexpr int kPhraseBars = 4;
constexpr double kLongHoldBeats = 3;
// Notes keep this far from a section's colour switch.
constexpr double kSwitchGap = 0.35;
// Sections: the sound of blocks (a bar each, or kSectionBlockSeconds without a beat), compared
// over this many blocks either side; a change stands this many spreads above the song's usual
// difference, and at least kLeastNovelty of each measure's spread.
constexpr double kSectionBlockSeconds = 2.0;
constexpr std::size_t kSectionSpan = 4;
constexpr double kSectionAboveMean = 0.5, kLeastNovelty = 0.7;
// The least spread of a band's loudness (log scale) and of the tune's notes a bar.
constexpr double kLeastLoudnessSpread = 0.1, kLeastTuneSpread = 0.5;

// At most `most` notes, in time order: the tune's least clear go first (the beat's fills, whose
// tune barely rose, before any note of the tune), the earlier of equals kept.
void KeepClearest(std::vector<OnsetDetector::Onset>& notes, std::size_t most) {
    if (notes.size() <= most) return;
    std::vector<OnsetDetector::Onset> fewer;
    if (most > 0) {
        std::vector<OnsetDetector::Onset> byRise = notes;
        std::nth_element(byRise.begin(), byRise.begin() + static_cast<std::ptrdiff_t>(most - 1), byRise.end(),
                         [](const auto& x, const auto& y) { return x.melody > y.melody; });
        const float least = byRise[most - 1].melody;
        std::size_t ties = 0;
        for (std::size_t i = 0; i < most; ++i) ties += byRise[i].melody == least;
        for (const auto& o : notes)
            if (o.melody > least || (o.melody == least && ties-- > 0)) fewer.push_back(o);
    }
    notes = std::move(fewer);
}

// The tune as a player would sing it: every note of it in time order, each kept when it comes at
// least the gap after the last one kept (the first note of a run, then the next that can be
// played), on the beat grid where there is one. Where the tune rests a beat and a half, the strong
// hits on the bar's first and middle beats fill in, strongest first, keeping the gap.
std::vector<OnsetDetector::Onset> WalkTheTune(const OnsetDetector::Analysis& a,
                                              const std::optional<TempoEstimator::BeatGrid>& grid, int barPhase,
                                              float minStrength, std::size_t most,
                                              const std::function<double(double)>& gapAt,
                                              const std::function<bool(const OnsetDetector::Onset&)>& closes,
                                              const std::vector<double>& switches) {
    std::vector<OnsetDetector::Onset> tune, kept;
    std::vector<float> levels;
    for (const auto& o : a.onsets) levels.push_back(o.melodyLevel);
    float leastLevel = 0;
    if (!levels.empty()) leastLevel = ValueAtShare(levels, 90) - kTuneLevel;
    for (auto o : a.onsets) {
        const float need = PlaceWeight(o.time, grid, barPhase) >= kBeatWeight ? kTuneRiseOnBeat : kTuneRise;
        const bool rose = o.melody >= need || (o.melody >= kTuneRiseStrongPartials && o.pitched >= kStrongPartials);
        // A click or a drum has a salient pitch of sorts, but no partials that last.
        if (!rose || o.melodyLevel < leastLevel || o.pitched <= 0) continue;
        if (grid) {
            const auto snapped = grid->Snap(o.time, AudioChartMaker::SnapTolerance);
            if (!snapped) continue;
            o.time = *snapped;
        }
        tune.push_back(o);
    }
    // Something may follow `last` at `t`: `gap` after it, or a breath after a phrase's closing hold.
    auto clearOf = [&](const OnsetDetector::Onset& last, double t, double gap) {
        return closes(last) ? t - (last.time + last.sustain) >= kHoldRest : t - last.time >= gap;
    };
    auto follows = [&](const OnsetDetector::Onset& last, double t) { return clearOf(last, t, gapAt(t)); };
    // The colour switch a beat before each section takes its place in the walk first: the note
    // just before it gives way, and the next waits the gap after it. It leaves a hole in the notes
    // (the chart places the switch itself).
    auto isHole = [](const OnsetDetector::Onset& o) { return o.band < 0; };
    std::size_t nextSwitch = 0;
    auto placeSwitchesUntil = [&](double t) {
        for (; nextSwitch < switches.size() && switches[nextSwitch] <= t; ++nextSwitch) {
            OnsetDetector::Onset hole;
            hole.time = switches[nextSwitch];
            hole.band = -1;
            auto clear = [&](const OnsetDetector::Onset& last) { return clearOf(last, hole.time, kSwitchGap); };
            if (kept.empty() || clear(kept.back())) kept.push_back(hole);
            else if (!isHole(kept.back()) && (kept.size() < 2 || clear(kept[kept.size() - 2]))) kept.back() = hole;
        }
    };
    for (const auto& o : tune) {
        placeSwitchesUntil(o.time);
        if (kept.empty() || follows(kept.back(), o.time)) {
            kept.push_back(o);
            continue;
        }
        // The phrase's closing hold wins over the note just before it.
        if (closes(o) && !closes(kept.back()) && !isHole(kept.back()) &&
            (kept.size() < 2 || follows(kept[kept.size() - 2], o.time)))
            kept.back() = o;
    }
    placeSwitchesUntil(a.seconds);
    std::vector<double> holes;
    for (const auto& o : kept)
        if (isHole(o)) holes.push_back(o.time);
    kept.erase(std::remove_if(kept.begin(), kept.end(), isHole), kept.end());
    KeepClearest(kept, most);

    const double rest = kTuneRestBeats * (grid ? grid->period : 0.5);
    struct Fill {
        OnsetDetector::Onset onset;
        double salience;
    };
    std::vector<Fill> fills;
    std::size_t lo = 0, hi = 0;
    for (auto o : a.onsets) {
        // The beat is the kick's and the snare's, not the hats', unless there is no tune at all:
        // then every hit is the beat.
        if (o.strength <= 0 || o.strength < minStrength || (o.band == OnsetDetector::Bands - 1 && !tune.empty()))
            continue;
        const double place = PlaceWeight(o.time, grid, barPhase);
        if (grid && place < kHalfBarWeight) continue;
        while (a.onsets[lo].time < o.time - kContextSeconds) ++lo;
        while (hi < a.onsets.size() && a.onsets[hi].time <= o.time + kContextSeconds) ++hi;
        float strongest = 0;
        for (std::size_t k = lo; k < hi; ++k) strongest = std::max(strongest, a.onsets[k].strength);
        const double share = o.strength / strongest;
        if (share < kFillStrength) continue;
        if (grid)
            if (auto snapped = grid->Snap(o.time, AudioChartMaker::SnapTolerance)) o.time = *snapped;
        auto near = std::lower_bound(tune.begin(), tune.end(), o.time - rest,
                                     [](const auto& x, double t) { return x.time < t; });
        if (near != tune.end() && near->time < o.time + rest) continue;
        fills.push_back({o, share * place});
    }
    std::stable_sort(fills.begin(), fills.end(), [](const auto& x, const auto& y) { return x.salience > y.salience; });
    auto byTime = [](const auto& x, const auto& y) { return x.time < y.time; };
    for (const auto& f : fills) {
        if (kept.size() >= most) break;
        const double gap = gapAt(f.onset.time);
        auto it = std::lower_bound(kept.begin(), kept.end(), f.onset, byTime);
        if (it != kept.end() && it->time - f.onset.time < gap) continue;
        if (it != kept.begin() && !follows(*(it - 1), f.onset.time)) continue;
        auto hole = std::lower_bound(holes.begin(), holes.end(), f.onset.time - gap);
        if (hole != holes.end() && *hole < f.onset.time + kSwitchGap) continue;
        kept.insert(it, f.onset);
    }
    return kept;
}

}  // namespace

// Which beat of four starts the bar: the one where the kick drum rises most and the tune's notes
// most begin, each as its share of all four beats'. Either alone is fooled: by a syncopated kick,
// by a tune that starts its phrases on an upbeat.
int AudioChartMaker::BarPhase(const std::vector<OnsetDetector::Onset>& onsets, const TempoEstimator::BeatGrid& grid) {
    std::array<double, 4> low{}, tune{};
    for (const auto& o : onsets) {
        const double beats = (o.time - grid.phase) / grid.period;
        const double k = std::round(beats);
        if (std::abs(beats - k) * grid.period >= kOnGrid) continue;
        const auto beat = static_cast<std::size_t>(((static_cast<long long>(k) % 4) + 4) % 4);
        low[beat] += o.strength * o.bandStrength[0];
        if (o.pitched > 0) tune[beat] += o.melody;  // a drum's noise has a salient pitch of sorts too
    }
    const double lowSum = low[0] + low[1] + low[2] + low[3], tuneSum = tune[0] + tune[1] + tune[2] + tune[3];
    std::array<double, 4> both{};
    for (std::size_t b = 0; b < 4; ++b)
        both[b] = (lowSum > 0 ? low[b] / lowSum : 0) + (tuneSum > 0 ? tune[b] / tuneSum : 0);
    return static_cast<int>(std::max_element(both.begin(), both.end()) - both.begin());
}

std::pair<double, double> AudioChartMaker::Bars(const OnsetDetector::Analysis& a, const TempoEstimator::BeatGrid& grid) {
    const double length = 4 * grid.period;
    double first = grid.phase + BarPhase(a.onsets, grid) * grid.period;
    first -= std::floor(first / length) * length;
    return {first, length};
}

std::optional<AudioChartMaker::Difficulty> AudioChartMaker::ParseDifficulty(const std::string& name) {
    if (name == "easy") return Difficulty::Easy;
    if (name == "normal") return Difficulty::Normal;
    if (name == "hard") return Difficulty::Hard;
    return std::nullopt;
}

const char* AudioChartMaker::Name(Difficulty difficulty) {
    switch (difficulty) {
        case Difficulty::Easy:
            return "easy";
        case Difficulty::Normal:
            return "normal";
        case Difficulty::Hard:
            break;
    }
    return "hard";
}

float AudioChartMaker::DurationNoteFor(const std::optional<TempoEstimator::BeatGrid>& grid) {
    // One beat of road is as long as the gap our own songs keep between their notes; without a
    // beat, the half second they average.
    const double period = grid ? grid->period : 0.5;
    const double d = Corvala::ChartImporter::TargetGap / (Corvala::TovikConfig::RoadSpeed * period);
    return std::clamp(static_cast<float>(std::round(d * 100) / 100), Corvala::ChartImporter::MinDurationNote,
                      Corvala::ChartImporter::MaxDurationNote);
}

std::vector<double> AudioChartMaker::GapStretch(const OnsetDetector::Analysis& a) {
    std::vector<double> stretch;
    if (a.energy.empty() || a.frameSeconds <= 0) return stretch;
    // The loudness of short blocks; a passage is as loud as its loudest block, so the silence
    // after the last hit or between two hits does not make it quieter.
    const std::size_t n = a.energy.size();
    const auto perBlock = std::max<std::size_t>(1, static_cast<std::size_t>(kLoudnessBlock / a.frameSeconds));
    std::vector<double> block((n + perBlock - 1) / perBlock, 0.0);
    for (std::size_t f = 0; f < n; ++f) block[f / perBlock] += static_cast<double>(a.energy[f]) * a.energy[f];
    for (std::size_t b = 0; b < block.size(); ++b)
        block[b] = std::sqrt(block[b] / static_cast<double>(std::min(perBlock, n - b * perBlock)));
    const auto span = static_cast<std::size_t>(kLoudnessSeconds / kLoudnessBlock);
    std::vector<double> level(block.size());
    for (std::size_t b = 0; b < block.size(); ++b) {
        const std::size_t lo = b > span ? b - span : 0, hi = std::min(block.size(), b + span + 1);
        level[b] = *std::max_element(block.begin() + static_cast<std::ptrdiff_t>(lo),
                                     block.begin() + static_cast<std::ptrdiff_t>(hi));
    }
    std::vector<double> sorted = level;
    const double loud = ValueAtShare(sorted, 95);
    stretch.resize(n);
    for (std::size_t f = 0; f < n; ++f) {
        const double ratio = loud / std::max(1e-9, level[f / perBlock]);
        stretch[f] = std::clamp(ratio * ratio * ratio, 1.0, kMaxGapStretch);
    }
    return stretch;
}

std::vector<OnsetDetector::Onset> AudioChartMaker::ChooseOnsets(const OnsetDetector::Analysis& a,
                                                                const std::optional<TempoEstimator::BeatGrid>& grid,
                                                                Difficulty difficulty) {
    std::vector<OnsetDetector::Onset> kept;
    if (a.onsets.empty()) return kept;
    const Density density = DensityOf(difficulty);
    if (density.pick == Density::Pick::FewerNormal) {
        kept = ChooseOnsets(a, grid, Difficulty::Normal);
        const auto share = static_cast<std::size_t>(kShareOfNormal * static_cast<double>(kept.size()));
        KeepClearest(kept, std::min(share, static_cast<std::size_t>(std::max(2.0, density.perSecond * a.seconds))));
        return kept;
    }
    // Onsets found by their pitched rise alone have no strength of their own.
    std::vector<float> strengths;
    for (const auto& o : a.onsets)
        if (o.strength > 0) strengths.push_back(o.strength);
    if (strengths.empty()) strengths.push_back(0);
    const float minStrength = static_cast<float>(density.minStrength) * ValueAtShare(strengths, 90);
    const auto most = static_cast<std::size_t>(std::max(2.0, density.perSecond * a.seconds));
    const int barPhase = grid ? AudioChartMaker::BarPhase(a.onsets, *grid) : 0;
    const std::vector<double> stretch = density.quietSparser ? GapStretch(a) : std::vector<double>{};
    auto gapAt = [&](double time) {
        double g = density.minSeconds;
        if (!stretch.empty() && a.frameSeconds > 0) {
            const auto f = static_cast<std::size_t>(std::max(0.0, time / a.frameSeconds));
            g *= stretch[std::min(stretch.size() - 1, f)];
        }
        return g - 1e-6;
    };

    if (density.pick == Density::Pick::TuneWalk) {
        // Phrases of four bars, the first starting where most sections do (else on the first bar):
        // a long note of the tune in a phrase's last bar closes it, as does any note of three
        // beats or more.
        const std::vector<double> sections = grid ? SectionStarts(a, grid) : std::vector<double>{};
        const auto [firstBar, barLength] = grid ? Bars(a, *grid) : std::pair{0.0, 0.0};
        auto barOf = [&](double t) { return static_cast<long long>(std::floor((t - firstBar) / barLength + 1e-3)); };
        std::array<int, kPhraseBars> votes{};
        for (double t : sections) ++votes[static_cast<std::size_t>(((barOf(t) % kPhraseBars) + kPhraseBars) % kPhraseBars)];
        const auto phrase = std::max_element(votes.begin(), votes.end()) - votes.begin();
        auto closes = [&](const OnsetDetector::Onset& o) {
            if (!grid || o.sustain < kMinTuneHold || o.melody < kTuneRiseOnBeat) return false;
            const auto bar = ((barOf(o.time) - phrase) % kPhraseBars + kPhraseBars) % kPhraseBars;
            return bar == kPhraseBars - 1 || o.sustain >= kLongHoldBeats * grid->period;
        };
        std::vector<double> switches;
        for (double t : sections) switches.push_back(t - grid->period);
        kept = WalkTheTune(a, grid, barPhase, minStrength, most, gapAt, closes, switches);
    }

    // Hard: the most telling first (the tune's pitched rise and a quarter of the hit's strength,
    // each against the strongest around, times the place in the bar), each kept when no kept note
    // is too close, until the difficulty has as many as it asks for.
    struct Candidate {
        OnsetDetector::Onset onset;
        double salience;
        double gap;
    };
    std::vector<Candidate> candidates;
    std::size_t lo = 0, hi = 0;
    for (std::size_t i = 0; i < a.onsets.size() && density.pick == Density::Pick::Tune; ++i) {
        auto o = a.onsets[i];
        std::optional<double> snapped;
        if (grid) snapped = grid->Snap(o.time, SnapTolerance);
        // A pitched rise too faint to show in the whole spectrum's flux counts on the beat grid only.
        if (!(o.strength > 0 && o.strength >= minStrength) && !(snapped && o.pitched > 0)) continue;
        while (a.onsets[lo].time < o.time - kContextSeconds) ++lo;
        while (hi < a.onsets.size() && a.onsets[hi].time <= o.time + kContextSeconds) ++hi;
        float pitchedMax = 0, strengthMax = 0;
        for (std::size_t k = lo; k < hi; ++k) {
            pitchedMax = std::max(pitchedMax, a.onsets[k].pitched);
            strengthMax = std::max(strengthMax, a.onsets[k].strength);
        }
        const double tune = pitchedMax > 0 ? o.pitched / pitchedMax : 0;
        const double drum = strengthMax > 0 ? o.strength / strengthMax : 0;
        const double place = PlaceWeight(o.time, grid, barPhase);
        if (snapped) o.time = *snapped;
        candidates.push_back({o, (tune + kDrumShare * drum) * place, gapAt(o.time)});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& x, const auto& y) { return x.salience > y.salience; });
    std::vector<double> times;  // sorted
    for (const auto& c : candidates) {
        if (kept.size() >= most) break;
        auto it = std::lower_bound(times.begin(), times.end(), c.onset.time);
        if (it != times.end() && *it - c.onset.time < c.gap) continue;
        if (it != times.begin() && c.onset.time - *(it - 1) < c.gap) continue;
        times.insert(it, c.onset.time);
        kept.push_back(c.onset);
    }
    std::sort(kept.begin(), kept.end(), [](const auto& x, const auto& y) { return x.time < y.time; });
    return kept;
}

std::vector<Hit> AudioChartMaker::ChooseNotes(const OnsetDetector::Analysis& a,
                                              const std::optional<TempoEstimator::BeatGrid>& grid,
                                              Difficulty difficulty) {
    std::vector<Hit> notes;
    const std::vector<OnsetDetector::Onset> kept = ChooseOnsets(a, grid, difficulty);
    const double beat = grid ? grid->period : 0.5;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        Hit h;
        h.start = kept[i].time;
        h.end = h.start;
        h.column = kept[i].band;
        const double next = i + 1 < kept.size() ? kept[i + 1].time : a.seconds;
        const double room = next - kHoldRest - h.start;
        const double minHold = std::max(kMinHoldSeconds, kMinHoldBeats * beat);
        if (difficulty != Difficulty::Hard) {
            // A note of the tune is held as long as its pitch sounds; the beat's fills are taps.
            const double end = h.start + std::min(room, kept[i].sustain);
            if (kept[i].melody >= kTuneRiseOnBeat && end - h.start >= kMinTuneHold) {
                h.held = true;
                h.end = end;
            }
        } else if (room >= minHold && a.frameSeconds > 0) {
            // The hit's energy, just after it, kept at a share of itself for how long?
            const auto first = static_cast<std::size_t>(std::max(0.0, h.start / a.frameSeconds));
            float peak = 0;
            for (std::size_t f = first; f < std::min(a.energy.size(), first + 8); ++f) peak = std::max(peak, a.energy[f]);
            std::size_t f = first + 8;
            const auto last = std::min(a.energy.size(), static_cast<std::size_t>((h.start + room) / a.frameSeconds));
            while (f < last && a.energy[f] >= kHoldLevel * peak) ++f;
            double end = a.FrameTime(f);
            if (grid)
                if (auto snapped = grid->Snap(end, beat / 2)) end = std::min(*snapped, h.start + room);
            if (peak > 0 && end - h.start >= minHold) {
                h.held = true;
                h.end = end;
            }
        }
        notes.push_back(h);
    }
    return notes;
}

std::vector<double> AudioChartMaker::SectionStarts(const OnsetDetector::Analysis& a,
                                                   const std::optional<TempoEstimator::BeatGrid>& grid) {
    std::vector<double> starts;
    if (a.bandEnergy.empty() || a.frameSeconds <= 0) return starts;
    // Blocks of a bar where the music has a beat (sections start on a bar), else of two seconds.
    double first = 0, length = kSectionBlockSeconds;
    if (grid) std::tie(first, length) = Bars(a, *grid);
    const std::size_t bands = a.bandEnergy.front().size();
    // Per block: the loudness of each band, and how many notes of the tune begin.
    std::vector<std::vector<double>> blocks;
    std::size_t next = 0;
    // Where the music plays: the silence before and after it is no section.
    const double musicEnd = a.onsets.empty() ? a.seconds : std::min(a.seconds, a.onsets.back().time + length);
    if (!a.onsets.empty())
        while (first + length <= a.onsets.front().time) first += length;
    for (double start = first; start + length <= musicEnd; start += length) {
        std::vector<double> row(bands + 1, 0.0);
        const auto from = static_cast<std::size_t>(std::max(0.0, start / a.frameSeconds));
        const auto to = std::min(a.bandEnergy.size(), static_cast<std::size_t>((start + length) / a.frameSeconds));
        for (std::size_t f = from; f < to; ++f)
            for (std::size_t b = 0; b < bands; ++b) row[b] += a.bandEnergy[f][b];
        for (std::size_t b = 0; b < bands; ++b) row[b] /= static_cast<double>(std::max<std::size_t>(1, to - from));
        while (next < a.onsets.size() && a.onsets[next].time < start + length) {
            const auto& o = a.onsets[next++];
            row[bands] += o.time >= start && o.melody >= kTuneRiseOnBeat && o.pitched > 0;
        }
        blocks.push_back(std::move(row));
    }
    const std::size_t span = kSectionSpan;
    if (blocks.size() < 2 * span + 1) return starts;
    // Each measure in units of its spread over the song, a spread no smaller than what a listener
    // would call a change (so steady music has no sections).
    for (std::size_t k = 0; k <= bands; ++k) {
        double mean = 0, sq = 0;
        for (const auto& row : blocks) mean += row[k];
        mean /= static_cast<double>(blocks.size());
        for (const auto& row : blocks) sq += (row[k] - mean) * (row[k] - mean);
        const double spread = std::max(k < bands ? kLeastLoudnessSpread : kLeastTuneSpread,
                                       std::sqrt(sq / static_cast<double>(blocks.size())));
        for (auto& row : blocks) row[k] = (row[k] - mean) / spread;
    }
    // How different the blocks after a block's start are from those before it.
    std::vector<double> novelty(blocks.size(), 0.0);
    for (std::size_t i = span; i + span <= blocks.size(); ++i) {
        double d = 0;
        for (std::size_t k = 0; k <= bands; ++k) {
            double before = 0, after = 0;
            for (std::size_t j = 0; j < span; ++j) {
                before += blocks[i - 1 - j][k];
                after += blocks[i + j][k];
            }
            d += std::pow((after - before) / static_cast<double>(span), 2);
        }
        novelty[i] = std::sqrt(d / static_cast<double>(bands + 1));
    }
    double mean = 0, sq = 0;
    std::size_t n = 0;
    for (std::size_t i = span; i + span <= blocks.size(); ++i, ++n) {
        mean += novelty[i];
        sq += novelty[i] * novelty[i];
    }
    mean /= static_cast<double>(n);
    const double sd = std::sqrt(std::max(0.0, sq / static_cast<double>(n) - mean * mean));
    const double threshold = std::max(mean + kSectionAboveMean * sd, kLeastNovelty);
    // The clearest changes first, each at least a span from those taken.
    std::vector<std::size_t> order;
    for (std::size_t i = span; i + span <= blocks.size(); ++i)
        if (novelty[i] >= threshold) order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return novelty[x] > novelty[y]; });
    std::vector<std::size_t> taken;
    for (std::size_t i : order) {
        if (std::any_of(taken.begin(), taken.end(), [&](std::size_t j) { return (i > j ? i - j : j - i) < span; }))
            continue;
        taken.push_back(i);
    }
    std::sort(taken.begin(), taken.end());
    for (std::size_t i : taken) starts.push_back(first + static_cast<double>(i) * length);
    return starts;
}

bool AudioChartMaker::Chart(const std::vector<float>& interleaved, int channels, int sampleRate,
                            const Options& options, Result& out, std::string& error,
                            const std::function<void(double)>& progress) {
    const double seconds =
        channels > 0 && sampleRate > 0 ? static_cast<double>(interleaved.size()) / channels / sampleRate : 0;
    if (seconds < MinSeconds) {
        error = "the music is " + std::to_string(static_cast<int>(seconds)) + " s long: shorter than " +
                std::to_string(static_cast<int>(MinSeconds)) + " s";
        return false;
    }
    if (seconds > MaxSeconds) {
        error = "the music is longer than " + std::to_string(static_cast<int>(MaxSeconds / 60)) + " minutes";
        return false;
    }
    Result r;
    r.analysis = OnsetDetector::Analyse(interleaved, channels, sampleRate,
                                        [&](double p) { if (progress) progress(0.7 * p); });
    r.grid = TempoEstimator::Estimate(r.analysis);
    auto notes = ChooseNotes(r.analysis, r.grid, options.difficulty);
    // A few stray rises are not music to play: a song needs a note every ten seconds or so.
    if (notes.size() < static_cast<std::size_t>(seconds / 10) || notes.size() < 2) {
        error = "found no beat or hits to make notes of (" + std::to_string(r.analysis.onsets.size()) +
                " onsets in " + std::to_string(static_cast<int>(seconds)) + " s): is the music silent or noise?";
        return false;
    }
    if (progress) progress(0.75);
    r.chart.title = options.name.empty() ? "Imported song" : options.name;
    r.chart.difficulty = Name(options.difficulty);
    r.chart.objects = std::move(notes);
    r.chart.sectionStarts = SectionStarts(r.analysis, r.grid);
    r.chart.durationNote = DurationNoteFor(r.grid);
    if (progress) progress(1.0);
    out = std::move(r);
    return true;
}

bool AudioChartMaker::Verify(Result& result, const Options& options, std::string& error) {
    return Corvala::ChartImporter::Build(result.chart, options.gun, static_cast<float>(result.analysis.seconds),
                                         result.imported, error);
}

bool AudioChartMaker::Make(const std::vector<float>& interleaved, int channels, int sampleRate, const Options& options,
                           Result& out, std::string& error, const std::function<void(double)>& progress) {
    Result r;
    if (!Chart(interleaved, channels, sampleRate, options, r, error,
               [&](double p) { if (progress) progress(0.95 * p); }))
        return false;
    if (!Verify(r, options, error)) return false;
    if (progress) progress(1.0);
    out = std::move(r);
    return true;
}

}  // namespace Quillfen::SongImport
