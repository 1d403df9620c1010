#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "SongImportSignals.h"
#include "chart/ChartVerdict.h"
#include "songimport/AudioChartMaker.h"
#include "songimport/OnsetDetector.h"
#include "songimport/TempoEstimator.h"

namespace Quillfen::SongImport {
namespace {

using SongImportTest::Signal;

OnsetDetector::Analysis Analyse(const Signal& s) { return OnsetDetector::Analyse(s.samples, 1, s.rate); }

// Largest distance from a hit to the onset found nearest it; every hit must be found once.
double WorstOnsetError(const Signal& s, const OnsetDetector::Analysis& a) {
    EXPECT_EQ(a.onsets.size(), s.hits.size());
    double worst = 0;
    for (double hit : s.hits) {
        double nearest = 1e9;
        for (const auto& o : a.onsets) nearest = std::min(nearest, std::abs(o.time - hit));
        worst = std::max(worst, nearest);
    }
    return worst;
}

struct TempoCase {
    const char* name;
    Signal signal;
    double bpm;
};

class ClickTempo : public testing::TestWithParam<int> {};

TEST_P(ClickTempo, TempoWithinOneBpmAndOnsetsWithinTenMilliseconds) {
    const std::vector<TempoCase> cases = {
        {"120 BPM clicks", SongImportTest::ClickTrack(120, 25), 120},
        {"174 BPM clicks", SongImportTest::ClickTrack(174, 25, 0.31), 174},
        {"swung 100 BPM", SongImportTest::Swung(100, 25), 100},
        {"97.5 BPM clicks", SongImportTest::ClickTrack(97.5, 30, 1.7), 97.5},
    };
    const auto& c = cases[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.name);
    const auto a = Analyse(c.signal);
    EXPECT_LT(WorstOnsetError(c.signal, a), 0.010);
    const auto grid = TempoEstimator::Estimate(a);
    ASSERT_TRUE(grid.has_value());
    EXPECT_NEAR(grid->Bpm(), c.bpm, 1.0);
    // The grid's beats are the clicks (a beat, not an off-beat, is where the music starts).
    const double beats = (c.signal.hits.front() - grid->phase) / grid->period;
    EXPECT_NEAR(beats, std::round(beats), 0.02);
}

INSTANTIATE_TEST_SUITE_P(Signals, ClickTempo, testing::Range(0, 4));

// Rock beats at 136 BPM repeat as well at 68; a house beat's loud off-beat hat is not the beat.
TEST(SongAnalysis, TheBeatIsTheKickAndSnareOneNotItsHalfOrItsOffBeat) {
    struct Case {
        const char* name;
        Signal signal;
        double bpm;
    };
    const std::vector<Case> cases = {
        {"kick on one and three, snare on two and four", SongImportTest::Drums(136, 30, {0, 2}, 0.2f), 136},
        {"kick on every beat, loud hat between", SongImportTest::Drums(124, 30, {0, 1, 2, 3}, 0.9f), 124},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto grid = TempoEstimator::Estimate(Analyse(c.signal));
        ASSERT_TRUE(grid.has_value());
        EXPECT_NEAR(grid->Bpm(), c.bpm, 1.0);
        const double beats = (c.signal.hits.front() - grid->phase) / grid->period;
        EXPECT_NEAR(beats, std::round(beats), 0.05);
    }
}

TEST(SongAnalysis, SwungOffBeatsStayWhereTheyAreInTheChart) {
    const Signal s = SongImportTest::Swung(100, 25);
    const auto a = Analyse(s);
    const auto grid = TempoEstimator::Estimate(a);
    ASSERT_TRUE(grid);
    const auto notes = AudioChartMaker::ChooseNotes(a, grid, AudioChartMaker::Difficulty::Hard);
    ASSERT_EQ(notes.size(), s.hits.size());
    for (std::size_t i = 0; i < notes.size(); ++i) EXPECT_NEAR(notes[i].start, s.hits[i], 0.010) << i;
}

TEST(SongAnalysis, AHitIsTaggedWithTheBandItSoundsIn) {
    // Low thumps (70 Hz) on the second, high pings (5 kHz) on the half second, each dying away.
    Signal s = SongImportTest::Silence(22);
    auto hit = [&](double t, double hz, double decay) {
        const auto start = static_cast<std::size_t>(t * s.rate);
        for (int n = 0; n < s.rate / 5; ++n)
            s.samples[start + static_cast<std::size_t>(n)] +=
                0.9f * static_cast<float>(std::exp(-n / (s.rate * decay)) * std::sin(2 * 3.14159265 * hz * n / s.rate));
    };
    for (int i = 1; i <= 20; ++i) {
        hit(i, 70, 0.05);
        hit(i + 0.5, 5000, 0.02);
    }
    const auto a = Analyse(s);
    std::size_t low = 0, high = 0;
    for (const auto& o : a.onsets) {
        const double frac = o.time - std::floor(o.time);
        if (frac < 0.02 || frac > 0.98) low += o.band == 0;
        if (std::abs(frac - 0.5) < 0.02) high += o.band == OnsetDetector::Bands - 1;
    }
    EXPECT_EQ(low, 20u);
    EXPECT_EQ(high, 20u);
}

TEST(SongAnalysis, SilenceAndNoiseAreRefusedWithAReason) {
    for (const Signal& s : {SongImportTest::Silence(30), SongImportTest::WhiteNoise(30)}) {
        AudioChartMaker::Result result;
        std::string error;
        EXPECT_FALSE(AudioChartMaker::Make(s.samples, 1, s.rate, {}, result, error));
        EXPECT_NE(error.find("silent or noise"), std::string::npos) << error;
    }
}

TEST(SongAnalysis, MusicShorterThanTwentySecondsIsRefused) {
    const Signal s = SongImportTest::ClickTrack(120, 19.5);
    AudioChartMaker::Result result;
    std::string error;
    EXPECT_FALSE(AudioChartMaker::Make(s.samples, 1, s.rate, {}, result, error));
    EXPECT_NE(error.find("shorter than 20 s"), std::string::npos) << error;
}

TEST(SongAnalysis, DensityGrowsWithDifficultyAndNotesKeepTheirGap) {
    const Signal s = SongImportTest::Clicks(
        [] {
            std::vector<double> t;
            for (int i = 0; i < 200; ++i) t.push_back(0.5 + i * 0.125);
            return t;
        }(),
        26);
    const auto a = Analyse(s);
    const auto grid = TempoEstimator::Estimate(a);
    ASSERT_TRUE(grid);
    // A stream of sixteenths has no one tempo (every multiple repeats as well); whatever grid is
    // found, harder is never sparser and no two notes come closer than the hardest gap.
    std::vector<std::size_t> counts;
    for (auto d : {AudioChartMaker::Difficulty::Easy, AudioChartMaker::Difficulty::Normal,
                   AudioChartMaker::Difficulty::Hard}) {
        const auto notes = AudioChartMaker::ChooseNotes(a, grid, d);
        counts.push_back(notes.size());
        for (std::size_t i = 1; i < notes.size(); ++i) EXPECT_GE(notes[i].start - notes[i - 1].start, 0.149);
    }
    EXPECT_LE(counts[0], counts[1]);
    EXPECT_LE(counts[1], counts[2]);
    EXPECT_LT(counts[0] * 2, counts[2]);
}

TEST(SongAnalysis, NotesFollowTheTuneRatherThanTheHats) {
    // A melody on the beats at 120 BPM, under hats twice as loud half way between them.
    std::vector<double> melody, hats;
    for (int i = 0; i < 56; ++i) {
        melody.push_back(0.5 + i * 0.5);
        hats.push_back(0.75 + i * 0.5);
    }
    const Signal tune = SongImportTest::Tune(melody, 0.3, 30, 0.3f);
    Signal hatOnly = SongImportTest::Clicks(hats, 30);
    for (auto& v : hatOnly.samples) v *= 0.75f;
    const Signal s = SongImportTest::Mix(tune, hatOnly);
    const auto a = Analyse(s);
    // The notes' partials last, the hats' noise does not.
    double tunePitched = 0, hatPitched = 0;
    for (const auto& o : a.onsets) {
        const double beats = (o.time - 0.5) / 0.5;
        (std::abs(beats - std::round(beats)) < 0.04 ? tunePitched : hatPitched) += o.pitched;
    }
    EXPECT_GT(tunePitched, 5 * hatPitched);
    const auto grid = TempoEstimator::Estimate(a);
    auto onTune = [&](const std::vector<Corvala::ImportedChart::HitObject>& notes) {
        std::size_t n = 0;
        for (const auto& note : notes)
            for (double t : tune.hits) n += std::abs(note.start - t) < 0.01;
        return n;
    };
    // Normal has room for about one note a beat: the tune's.
    const auto normal = AudioChartMaker::ChooseNotes(a, grid, AudioChartMaker::Difficulty::Normal);
    ASSERT_GT(normal.size(), 20u);
    EXPECT_GE(onTune(normal), normal.size() * 9 / 10);
    // Hard has room for every hit, the tune's all among them.
    EXPECT_EQ(onTune(AudioChartMaker::ChooseNotes(a, grid, AudioChartMaker::Difficulty::Hard)), tune.hits.size());
}

TEST(SongAnalysis, AQuieterLineUnderTheTuneIsNotTheTune) {
    // The tune's notes on each bar's first beat at 120 BPM, a line a quarter as loud on its second
    // and fourth: there is room for a note on each, yet normal takes the tune's and leaves the line.
    std::vector<double> melody, line;
    for (int k = 0; k < 56; ++k) {
        if (k % 4 == 0) melody.push_back(0.5 + k * 0.5);
        if (k % 2 == 1) line.push_back(0.5 + k * 0.5);
    }
    const Signal tune = SongImportTest::Tune(melody, 0.3, 30, 0.4f);
    const auto a = Analyse(SongImportTest::Mix(tune, SongImportTest::Tune(line, 0.3, 30, 0.1f)));
    const auto grid = TempoEstimator::Estimate(a);
    ASSERT_TRUE(grid);
    std::size_t onTune = 0, onLine = 0;
    for (const auto& n : AudioChartMaker::ChooseNotes(a, grid, AudioChartMaker::Difficulty::Normal)) {
        auto near = [&](const std::vector<double>& times) {
            return std::any_of(times.begin(), times.end(), [&](double t) { return std::abs(n.start - t) < 0.02; });
        };
        onTune += near(melody);
        onLine += near(line);
    }
    EXPECT_GE(onTune, melody.size() * 9 / 10);
    EXPECT_LE(onLine, line.size() / 10);
}

TEST(SongAnalysis, TheBarStartsWhereTheKickAndTheTuneAgree) {
    // Sixteen bars of onsets on a grid of half-second beats: per beat of the bar, the kick's rise
    // and the tune's.
    struct Case {
        const char* name;
        std::array<float, 4> kick, tune;
        int first;
    };
    for (const Case c : {Case{"a kick alone, loudest on the second beat", {0.2f, 1, 0.2f, 0.2f}, {}, 1},
                         Case{"a tune alone, its phrases from the third beat", {}, {0.5f, 0.5f, 2, 0.5f}, 2},
                         Case{"a syncopated kick over a tune on the first beat", {0.6f, 0, 0, 1}, {2, 0.5f, 1, 0.5f}, 0},
                         Case{"a kick on the first and (louder) third, the tune on the first", {0.9f, 0, 1, 0}, {2, 0, 1.5f, 0}, 0}}) {
        SCOPED_TRACE(c.name);
        TempoEstimator::BeatGrid grid;
        grid.period = 0.5;
        grid.phase = 0.5;
        std::vector<OnsetDetector::Onset> onsets;
        for (int k = 0; k < 64; ++k) {
            const auto beat = static_cast<std::size_t>(k % 4);
            if (c.kick[beat] == 0 && c.tune[beat] == 0) continue;
            OnsetDetector::Onset o;
            o.time = grid.phase + k * grid.period;
            o.strength = 1;
            o.bandStrength = {c.kick[beat], 0, 0};
            o.melody = c.tune[beat];
            o.pitched = c.tune[beat] > 0 ? 1.0f : 0.0f;
            onsets.push_back(o);
        }
        EXPECT_EQ(AudioChartMaker::BarPhase(onsets, grid), c.first);
    }
}

TEST(SongAnalysis, ARunTooFastForNormalIsThinnedFromItsFirstNote) {
    // Runs of four eighths at 120 BPM (0.25 s apart, closer than normal's gap), a bar apart,
    // starting on the beat or half a beat after it; each run's first and third notes are kept.
    struct Case {
        const char* name;
        double offset;
    };
    for (const Case c : {Case{"on the beat", 0.0}, Case{"off the beat", 0.25}}) {
        SCOPED_TRACE(c.name);
        std::vector<double> times, expected;
        for (int bar = 0; bar < 13; ++bar)
            for (int k = 0; k < 4; ++k) {
                times.push_back(1.0 + bar * 2.0 + c.offset + k * 0.25);
                if (k % 2 == 0) expected.push_back(times.back());
            }
        const auto a = Analyse(SongImportTest::Tune(times, 0.22, 30, 0.3f));
        const auto grid = TempoEstimator::Estimate(a);
        ASSERT_TRUE(grid);
        const auto notes = AudioChartMaker::ChooseNotes(a, grid, AudioChartMaker::Difficulty::Normal);
        std::size_t kept = 0, between = 0;
        for (const auto& n : notes) {
            bool onRun = false;
            for (double t : expected) onRun |= std::abs(n.start - t) < 0.01;
            kept += onRun;
            for (std::size_t i = 0; i < times.size(); ++i)
                between += i % 2 == 1 && std::abs(n.start - times[i]) < 0.01;
        }
        EXPECT_GE(kept, expected.size() * 9 / 10);
        EXPECT_LE(between, expected.size() / 10);
    }
}

TEST(SongAnalysis, WhereTheTuneRestsTheKickAndSnareFillInNotTheHats) {
    // A tune over the first ten of a drum kit's thirty seconds; loud hats between the beats.
    std::vector<double> melody;
    for (int i = 0; i < 20; ++i) melody.push_back(0.5 + i * 0.5);
    const Signal tune = SongImportTest::Tune(melody, 0.3, 30, 0.3f);
    const Signal drums = SongImportTest::Drums(120, 30, {0, 2}, 0.8f);
    const auto a = Analyse(SongImportTest::Mix(tune, drums));
    const auto grid = TempoEstimator::Estimate(a);
    ASSERT_TRUE(grid);
    std::size_t late = 0, offBeat = 0;
    for (const auto& n : AudioChartMaker::ChooseNotes(a, grid, AudioChartMaker::Difficulty::Normal)) {
        if (n.start < 11) continue;
        ++late;
        const double beats = (n.start - 0.5) / 0.5;
        offBeat += std::abs(beats - std::round(beats)) > 0.05;
    }
    EXPECT_GT(late, 15u);
    EXPECT_EQ(offBeat, 0u);
}

TEST(SongAnalysis, TheBeatFillsInOnTheBarsFirstAndMiddleBeatsOnly) {
    // Thirty seconds of equal kicks on every beat at 90 BPM and no tune: there is room for a note on
    // most beats, yet the fills take the bar's first and third beats only.
    OnsetDetector::Analysis a;
    a.seconds = 30;
    TempoEstimator::BeatGrid grid;
    grid.period = 2.0 / 3;
    grid.phase = 0.5;
    for (int k = 0; grid.phase + k * grid.period < 29.5; ++k) {
        OnsetDetector::Onset o;
        o.time = grid.phase + k * grid.period;
        o.strength = k % 4 == 0 ? 1.0f : 0.9f;  // the bar's first beat a little louder
        o.bandStrength = {o.strength, 0, 0};
        a.onsets.push_back(o);
    }
    std::array<std::size_t, 2> byParity{};
    for (const auto& o : AudioChartMaker::ChooseOnsets(a, grid, AudioChartMaker::Difficulty::Normal))
        ++byParity[static_cast<std::size_t>(std::llround((o.time - grid.phase) / grid.period) % 2)];
    EXPECT_GE(byParity[0], 20u);
    EXPECT_EQ(byParity[1], 0u);
}

TEST(SongAnalysis, EasyIsNormalWithFewerNotesTheBeatsFillsGoingFirst) {
    // A tune over the first ten of a drum kit's thirty seconds: normal fills the rest with the beat.
    std::vector<double> melody;
    for (int i = 0; i < 20; ++i) melody.push_back(0.5 + i * 0.5);
    const auto a = Analyse(SongImportTest::Mix(SongImportTest::Tune(melody, 0.3, 30, 0.3f),
                                               SongImportTest::Drums(120, 30, {0, 2}, 0.8f)));
    const auto grid = TempoEstimator::Estimate(a);
    ASSERT_TRUE(grid);
    const auto normal = AudioChartMaker::ChooseNotes(a, grid, AudioChartMaker::Difficulty::Normal);
    const auto easy = AudioChartMaker::ChooseNotes(a, grid, AudioChartMaker::Difficulty::Easy);
    auto tuneNotes = [](const auto& notes) {
        return std::count_if(notes.begin(), notes.end(), [](const auto& n) { return n.start < 10.5; });
    };
    ASSERT_GT(normal.size(), tuneNotes(normal) + 5u);
    EXPECT_LE(easy.size() * 4, normal.size() * 3);
    for (const auto& n : easy)
        EXPECT_TRUE(std::any_of(normal.begin(), normal.end(), [&](const auto& m) { return std::abs(m.start - n.start) < 1e-6; }))
            << n.start;
    EXPECT_EQ(tuneNotes(easy), tuneNotes(normal));
}

// Every two seconds a note of 1.4 s, then one of 0.25 s half a second before the next long one,
// over a drum kit at 120 BPM (bars of two seconds from 0.5 s): the drums' hits die away, the
// tune's long notes do not.
struct LongAndShort {
    std::vector<double> longNotes, shortNotes;
    OnsetDetector::Analysis analysis;
    std::optional<TempoEstimator::BeatGrid> grid;
};
LongAndShort LongAndShortNotes() {
    LongAndShort s;
    for (int k = 0; k < 14; ++k) {
        s.longNotes.push_back(1.0 + 2.0 * k);
        s.shortNotes.push_back(2.5 + 2.0 * k);
    }
    s.analysis = Analyse(SongImportTest::Mix(SongImportTest::Mix(SongImportTest::Tune(s.longNotes, 1.4, 30, 0.3f),
                                                                 SongImportTest::Tune(s.shortNotes, 0.25, 30, 0.3f)),
                                             SongImportTest::Drums(120, 30, {0, 2}, 0.3f)));
    s.grid = TempoEstimator::Estimate(s.analysis);
    return s;
}

bool NoteNear(const std::vector<Corvala::ImportedChart::HitObject>& notes, double t) {
    return std::any_of(notes.begin(), notes.end(), [&](const auto& n) { return std::abs(n.start - t) < 0.03; });
}

TEST(SongAnalysis, ANoteOfTheTuneThatSoundsOnIsHeldAndAShortOneIsATap) {
    const LongAndShort s = LongAndShortNotes();
    for (auto d : {AudioChartMaker::Difficulty::Easy, AudioChartMaker::Difficulty::Normal}) {
        SCOPED_TRACE(AudioChartMaker::Name(d));
        std::size_t held = 0, taps = 0, other = 0;  // other: held notes off the tune
        const auto notes = AudioChartMaker::ChooseNotes(s.analysis, s.grid, d);
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const auto& n = notes[i];
            // A hold leaves a rest before the next note.
            if (i + 1 < notes.size()) {
                EXPECT_LE(n.end, notes[i + 1].start - 0.3 + 1e-6);
            }
            auto near = [&](const std::vector<double>& times) {
                return std::any_of(times.begin(), times.end(), [&](double t) { return std::abs(n.start - t) < 0.03; });
            };
            if (near(s.longNotes)) {
                // Held while it sounds, or until the rest before the next note.
                held += n.held && n.end - n.start > 1.0 && n.end - n.start < 1.45;
            } else if (near(s.shortNotes)) {
                taps += !n.held;
            } else {
                other += n.held;  // the beat's fills are taps
            }
        }
        EXPECT_GE(held, 13u);
        EXPECT_EQ(other, 0u);
        if (d == AudioChartMaker::Difficulty::Normal) {
            // All but those after a phrase's closing hold (next test).
            EXPECT_GE(taps, 10u);
        }
    }
}

TEST(SongAnalysis, AFourBarPhrasesClosingHoldLeavesABreathBeforeTheNextNote) {
    // The long notes of every fourth bar close four-bar phrases: the short note a tenth of a second
    // after such a hold gives way; after the other long notes, it stays.
    const LongAndShort s = LongAndShortNotes();
    const auto notes = AudioChartMaker::ChooseNotes(s.analysis, s.grid, AudioChartMaker::Difficulty::Normal);
    std::vector<double> dropped;
    for (double t : s.shortNotes)
        if (!NoteNear(notes, t)) dropped.push_back(t);
    ASSERT_GE(dropped.size(), 2u);
    EXPECT_LE(dropped.size(), 4u);
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        EXPECT_NEAR(dropped[i] - dropped[0], 8.0 * static_cast<double>(i), 0.01);
        EXPECT_TRUE(NoteNear(notes, dropped[i] - 1.5)) << "the hold before " << dropped[i];
    }
}

TEST(SongAnalysis, QuietPassagesKeepTheirNotesFurtherApart) {
    // Loud, quieter, loud: the gap stretches by the cube of how much quieter, up to two and a half times.
    struct Case {
        float gain;
        double stretch;
    };
    for (const Case c : {Case{1.0f, 1.0}, Case{0.9f, 1.3717}, Case{0.8f, 1.9531}, Case{0.5f, 2.5}, Case{0.1f, 2.5}}) {
        SCOPED_TRACE(c.gain);
        const Signal s = SongImportTest::Levels({1.0f, c.gain, 1.0f}, 30);
        const auto a = Analyse(s);
        const auto stretch = AudioChartMaker::GapStretch(a);
        ASSERT_EQ(stretch.size(), a.energy.size());
        EXPECT_NEAR(stretch[static_cast<std::size_t>(5 / a.frameSeconds)], 1.0, 0.01);
        EXPECT_NEAR(stretch[static_cast<std::size_t>(15 / a.frameSeconds)], c.stretch, 0.02);
    }
}

TEST(SongAnalysis, SectionsStartOnTheBarsWhereTheSoundChanges) {
    // Forty-eight seconds of a drum kit at 120 BPM (bars of two seconds from 0.5 s); over the
    // middle sixteen, a tune of a long note a bar: its start and its end begin sections, on their
    // bars. The kit alone is one section throughout.
    std::vector<double> melody;
    for (double t = 16.5; t < 32.4; t += 2) melody.push_back(t);
    struct Case {
        const char* name;
        Signal signal;
        std::vector<double> starts;
    };
    const Signal drums = SongImportTest::Drums(120, 48, {0}, 0.3f);
    for (const Case& c : {Case{"the kit alone", drums, {}},
                          Case{"a tune over the middle", SongImportTest::Mix(drums, SongImportTest::Tune(melody, 1.6, 48, 0.4f)),
                               {16.5, 32.5}}}) {
        SCOPED_TRACE(c.name);
        const auto a = Analyse(c.signal);
        const auto grid = TempoEstimator::Estimate(a);
        ASSERT_TRUE(grid);
        const auto starts = AudioChartMaker::SectionStarts(a, grid);
        ASSERT_EQ(starts.size(), c.starts.size());
        for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(starts[i], c.starts[i], 0.05);
    }
}

TEST(SongAnalysis, TheNotesLeaveRoomForASectionsColourSwitch) {
    // A tune on every beat at 120 BPM for a minute, the bands louder from 16.5 s to 32.5 s: the
    // colour switch a beat before each section takes the place of the note there and the gap
    // around it; the section's first note stays.
    OnsetDetector::Analysis a;
    a.seconds = 60;
    a.frameSeconds = 0.01;
    for (int f = 0; f < 6000; ++f) {
        const double t = f * a.frameSeconds;
        a.bandEnergy.push_back(std::vector<float>(6, t >= 16.5 && t < 32.5 ? 3.0f : 1.0f));
    }
    for (double t = 0.5; t < 59; t += 0.5) {
        OnsetDetector::Onset o;
        o.time = t;
        o.strength = 1;
        o.pitched = 1;
        o.melody = 2;
        o.melodyLevel = 1;
        a.onsets.push_back(o);
    }
    TempoEstimator::BeatGrid grid;
    grid.period = 0.5;
    grid.phase = 0.5;
    const auto sections = AudioChartMaker::SectionStarts(a, grid);
    ASSERT_EQ(sections.size(), 2u);
    const auto notes = AudioChartMaker::ChooseOnsets(a, grid, AudioChartMaker::Difficulty::Normal);
    auto near = [&](double t) {
        return std::any_of(notes.begin(), notes.end(), [&](const auto& n) { return std::abs(n.time - t) < 0.01; });
    };
    for (double start : sections) {
        SCOPED_TRACE(start);
        EXPECT_FALSE(near(start - 0.5));
        EXPECT_TRUE(near(start - 1.0));
        EXPECT_TRUE(near(start));
    }
    EXPECT_TRUE(near(10.0));
}

TEST(SongAnalysis, RoadSpeedFollowsTheTempo) {
    TempoEstimator::BeatGrid slow, fast;
    slow.period = 0.5;
    fast.period = 0.3;
    EXPECT_LT(AudioChartMaker::DurationNoteFor(slow), AudioChartMaker::DurationNoteFor(fast));
    EXPECT_FLOAT_EQ(AudioChartMaker::DurationNoteFor(slow), 0.09f);  // 9.45 units a beat at 210 x d
}

TEST(SongAnalysis, GeneratedChartPassesTheVerdict) {
    const Signal s = SongImportTest::ClickTrack(128, 40);
    AudioChartMaker::Result result;
    std::string error;
    AudioChartMaker::Options options;
    options.name = "Clicks";
    ASSERT_TRUE(AudioChartMaker::Make(s.samples, 1, s.rate, options, result, error)) << error;
    Corvala::ChartVerdict::Result verdict;
    ASSERT_TRUE(Corvala::ChartVerdict::Judge(result.imported.text, verdict, error)) << error;
    EXPECT_EQ(verdict.song.SongName, "Clicks");
    EXPECT_GT(verdict.song.eventList.size(), 40u);
}

}  // namespace
}  // namespace Quillfen::SongImport
