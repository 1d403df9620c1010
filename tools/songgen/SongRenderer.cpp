/*
 * Turns a composition into the finished stereo mix of one song. Each note event is played into one
 * of four buses, and the bass and chord buses are then dipped by a gain curve built from the kick
 * times. The buses are summed into a master and into two sends, whose echo and reverb come back on
 * top. The master is then filtered, brought to a fixed loudness, limited and faded, in that order,
 * because each stage relies on the level the one before it left. The per-style numbers all come
 * from one table of mix settings.
 */
#include "SongRenderer.h"

#include <algorithm>
#include <cmath>

#include "Instrument.h"
#include "Limiter.h"
#include "Reverb.h"
#include "Rng.h"
#include "StereoDelay.h"
#include "SvfFilter.h"

namespace Quillfen::SongGen {
namespace {

// The order matters: these values index the bus buffers and the three arrays in Mix, whose
// initialisers are positional. kBusCount has to stay last, since it sizes them all.
enum Bus { kDrums, kBass, kChords, kLead, kBusCount };

// The first test relies on the declaration order of Voice: everything up to ChipHat counts as a
// drum.
Bus BusOf(Voice voice) {
    if (voice <= Voice::ChipHat) return kDrums;
    switch (voice) {
        case Voice::Bass:
        case Voice::ChipBass:
        case Voice::Reese:
            return kBass;
        case Voice::Lead:
        case Voice::ChipLead:
            return kLead;
        // A voice not named above lands with the chords, so it is also ducked by the kick and gets
        // the chords' effect sends.
        default:
            return kChords;
    }
}

// The reverb and echo values are shares of a bus after its gain, so raising a gain raises its
// sends too. House chords, for example, reach the reverb at 0.95 * 0.35 = 0.3325.
struct Mix {
    float gain[kBusCount];
    float reverb[kBusCount];
    float echo[kBusCount];
    double duck;  // depth of the kick's side-chain on bass and chords
    double room;
    double damping;
};

// The braces fill gain, reverb, echo, duck, room and damping in that order. Bass has no reverb in
// any style, and neither drums nor bass are sent to the echo.
Mix MixOf(Style style) {
    switch (style) {
        case Style::House:
            return {
                {0.9f, 0.8f, 0.95f, 0.7f}, {0.08f, 0.0f, 0.35f, 0.3f}, {0, 0, 0.15f, 0.25f}, 0.55, 0.7, 0.35};
        case Style::SynthPop:
            return {{0.85f, 0.75f, 0.7f, 0.75f},
                    {0.1f, 0.0f, 0.35f, 0.3f},
                    {0, 0, 0.15f, 0.25f},
                    0.3,
                    0.75,
                    0.35};
        case Style::DrumAndBass:
            return {
                {0.9f, 0.75f, 0.65f, 0.7f}, {0.08f, 0.0f, 0.45f, 0.35f}, {0, 0, 0.1f, 0.3f}, 0.25, 0.8, 0.3};
        case Style::Breakbeat:
            return {{0.9f, 0.8f, 0.9f, 0.7f}, {0.1f, 0.0f, 0.35f, 0.3f}, {0, 0, 0.1f, 0.25f}, 0.15, 0.7, 0.4};
        case Style::Chiptune:
            return {
                {1.5f, 0.5f, 1.1f, 0.65f}, {0.04f, 0.0f, 0.15f, 0.15f}, {0, 0, 0.1f, 0.2f}, 0.0, 0.5, 0.4};
        case Style::LoFi:
            return {
                {0.8f, 0.8f, 0.75f, 0.6f}, {0.12f, 0.0f, 0.4f, 0.35f}, {0, 0, 0.1f, 0.3f}, 0.1, 0.65, 0.55};
    }
    // Neutral settings for a value that no case above handles.
    return {{0.8f, 0.8f, 0.8f, 0.8f}, {0.1f, 0.0f, 0.3f, 0.3f}, {0, 0, 0.1f, 0.2f}, 0.0, 0.7, 0.4};
}

// Gain curve that dips after every kick and recovers, so bass and chords make room for it.
std::vector<float> DuckCurve(const Composition& composition, std::size_t frames, double depth) {
    std::vector<float> curve(frames, 1.0f);
    if (depth <= 0.0) return curve;
    std::vector<std::size_t> kicks;
    for (const NoteEvent& e : composition.events)
        if (e.voice == Voice::Kick || e.voice == Voice::ChipKick)
            kicks.push_back(static_cast<std::size_t>(std::llround(e.start * kSampleRate)));
    // The loop below walks the kicks with a cursor that only moves forward, so they must be in
    // time order.
    std::sort(kicks.begin(), kicks.end());
    std::size_t next = 0;
    // Starts as if the last kick were hours ago: the exponential is then practically zero and the
    // gain stays at 1 until the first kick.
    double since = 1e9;
    for (std::size_t i = 0; i < frames; ++i) {
        if (next < kicks.size() && kicks[next] == i) {
            since = 0.0;
            while (next < kicks.size() && kicks[next] == i) ++next;
        }
        // With a depth of 0.55 the gain falls from 1 to 0.45 in 4 ms, and 90 ms later it is back
        // to about 0.8.
        double t = since / kSampleRate;
        // 4 ms slope down, then back up over about a sixth of a second.
        double dip = t < 0.004 ? t / 0.004 : std::exp(-(t - 0.004) / 0.09);
        curve[i] = static_cast<float>(1.0 - depth * dip);
        since += 1.0;
    }
    return curve;
}

// Dust and hiss of an old record, for the lo-fi style.
void AddVinyl(StereoBuffer& out, std::uint64_t seed) {
    Rng rng(seed ^ 0xC0FFEEULL);
    SvfFilter hissLeft(SvfFilter::Mode::BandPass);
    SvfFilter hissRight(SvfFilter::Mode::BandPass);
    SvfFilter crackle(SvfFilter::Mode::BandPass);
    hissLeft.Set(5000.0, 0.1);
    hissRight.Set(5000.0, 0.1);
    crackle.Set(2500.0, 0.3);
    for (std::size_t i = 0; i < out.Frames(); ++i) {
        // Tested once per frame, which gives about seven pops a second. The filter still runs on
        // the silent frames, so each pop rings out.
        float pop = rng.Chance(7.0 / kSampleRate) ? rng.Noise() * 0.6f : 0.0f;
        float c = crackle.Process(pop);
        // Hiss is drawn separately for each side and sounds wide, while the crackle is the same on
        // both and sits in the middle.
        out.Add(i, hissLeft.Process(rng.Noise()) * 0.006f + c, hissRight.Process(rng.Noise()) * 0.006f + c);
    }
}

// Where the two fades overlap in a short buffer, the smaller gain wins. A fade of zero frames is
// never entered, so nothing is divided by zero.
void Fade(StereoBuffer& out, double fadeIn, double fadeOut) {
    auto in = static_cast<std::size_t>(fadeIn * kSampleRate);
    auto outFrames = static_cast<std::size_t>(fadeOut * kSampleRate);
    std::size_t n = out.Frames();
    for (std::size_t i = 0; i < n; ++i) {
        float g = 1.0f;
        if (i < in) g = static_cast<float>(i) / static_cast<float>(in);
        // Written as a sum because n - outFrames would wrap around for a buffer shorter than the
        // fade. The very last frame gets gain 0.
        if (i + outFrames >= n)
            g = std::min(g, static_cast<float>(n - 1 - i) / static_cast<float>(outFrames));
        out.Left()[i] *= g;
        out.Right()[i] *= g;
    }
}

}  // namespace

StereoBuffer SongRenderer::Render(const SongPlan& plan, const Composition& composition) {
    // Rounded up, so the audio always covers the chart's last note end.
    auto frames = static_cast<std::size_t>(std::ceil(composition.length * kSampleRate - 1e-6));
    double wow = plan.style == Style::LoFi ? 0.0025 : 0.0;
    std::vector<StereoBuffer> buses(kBusCount, StereoBuffer(frames));
    for (const NoteEvent& e : composition.events) Instrument::Render(e, buses[BusOf(e.voice)], wow);

    Mix mix = MixOf(plan.style);
    std::vector<float> duck = DuckCurve(composition, frames, mix.duck);
    // Ducking comes before the sends are taken, so the reverb and echo of bass and chords dip with
    // them.
    for (Bus bus : {kBass, kChords}) {
        for (std::size_t i = 0; i < frames; ++i) {
            buses[bus].Left()[i] *= duck[i];
            buses[bus].Right()[i] *= duck[i];
        }
    }

    StereoBuffer master(frames);
    StereoBuffer reverbSend(frames);
    StereoBuffer echoSend(frames);
    for (int bus = 0; bus < kBusCount; ++bus) {
        master.Mix(buses[bus], mix.gain[bus]);
        reverbSend.Mix(buses[bus], mix.gain[bus] * mix.reverb[bus]);
        echoSend.Mix(buses[bus], mix.gain[bus] * mix.echo[bus]);
    }
    // Three sixteenths of a bar in 4/4, which is 0.375 s at 120 bpm; bpm must not be zero.
    StereoDelay echo(0.75 * 60.0 / plan.bpm, 0.35);
    StereoBuffer echoes = echo.Process(echoSend);
    master.Mix(echoes, 1.0f);
    // The echoes also feed the reverb, so this has to happen before the room processes its send.
    reverbSend.Mix(echoes, 0.3f);
    Reverb room(mix.room, mix.damping);
    master.Mix(room.Process(reverbSend), 1.0f);

    if (plan.style == Style::LoFi) {
        // Worn tape: the highs are gone; then the record's dust on top.
        SvfFilter left;
        // A filter carries its state from sample to sample, so each channel needs its own.
        SvfFilter right;
        left.Set(6000.0, 0.0);
        right.Set(6000.0, 0.0);
        for (std::size_t i = 0; i < frames; ++i) {
            master.Left()[i] = left.Process(master.Left()[i]);
            master.Right()[i] = right.Process(master.Right()[i]);
        }
    }

    // Remove DC and sub-sonic rumble before measuring the level.
    SvfFilter lowCutLeft(SvfFilter::Mode::HighPass);
    SvfFilter lowCutRight(SvfFilter::Mode::HighPass);
    lowCutLeft.Set(25.0, 0.0);
    lowCutRight.Set(25.0, 0.0);
    for (std::size_t i = 0; i < frames; ++i) {
        master.Left()[i] = lowCutLeft.Process(master.Left()[i]);
        master.Right()[i] = lowCutRight.Process(master.Right()[i]);
    }

    float rms = master.Rms();
    // A silent mix has no level to scale from and would divide by zero.
    if (rms > 0.0f) master.Scale(kTargetRms / rms);
    // Added after levelling, so the dust has the same strength however loud the raw mix was, and
    // before the limiter, so pops are held under the ceiling too.
    if (plan.style == Style::LoFi) AddVinyl(master, plan.seed);
    Limiter limiter(kCeiling, 0.003, 0.12);
    limiter.Process(master);
    // Last, so that the vinyl noise fades with the music.
    Fade(master, 0.01, 1.8);
    return master;
}

}  // namespace Quillfen::SongGen
