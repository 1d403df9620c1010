/*
 * Holds the songs as plain data: each plan gives the names, tempo, key, section order, chord
 * loops, seed and note gaps of one song. Nothing is composed or rendered here. Songs builds the
 * plans afresh on each call and returns them in a fixed order, and StyleName supplies a readable
 * label for a plan's style.
 */
#include "SongCatalogue.h"

namespace Quillfen::SongGen {
namespace {

using K = SectionKind;

// Intro, verse, chorus, break, verse, chorus, outro: the shape most of the songs share.
std::vector<SectionPlan> PopForm(int intro, int outro) {
    // Only the outer sections vary. PopForm(8, 4) adds up to 48, PopForm(4, 4) to 44.
    return {{K::Intro, intro}, {K::Verse, 8},  {K::Chorus, 8},   {K::Break, 4},
            {K::Verse, 8},     {K::Chorus, 8}, {K::Outro, outro}};
}

}  // namespace

// With no default case, a compiler can warn when a new style lacks a label; the final return
// covers values outside the enum.
std::string SongCatalogue::StyleName(Style style) {
    switch (style) {
        case Style::SynthPop:
            return "synth-pop";
        case Style::House:
            return "house";
        case Style::DrumAndBass:
            return "drum and bass";
        case Style::Breakbeat:
            return "breakbeat";
        case Style::Chiptune:
            return "chiptune";
        case Style::LoFi:
            return "lo-fi";
    }
    return "electronic";
}

std::vector<SongPlan> SongCatalogue::Songs() {
    std::vector<SongPlan> songs;
    // Takes the plan by value: the named local is copied in, and that copy is moved into the list.
    auto add = [&](SongPlan plan) { songs.push_back(std::move(plan)); };

    SongPlan neon;
    neon.name = "neon_drive";
    neon.title = "Neon Drive";
    neon.artist = "Velvet Ohm";
    neon.style = Style::SynthPop;
    neon.bpm = 118;
    neon.rootMidi = 57;  // A minor
    neon.minor = true;
    neon.form = PopForm(8, 4);
    // Counted as Scale counts degrees, from 0, these are the chords on A, F, C and G.
    neon.verseChords = {0, 5, 2, 6};
    neon.chorusChords = {0, 3, 5, 4};
    neon.seed = 11;
    neon.chorusGap = 0.3;
    neon.verseGap = 0.45;
    add(neon);

    SongPlan pixel;
    pixel.name = "pixel_quest";
    pixel.title = "Pixel Quest";
    pixel.artist = "Bitlark";
    pixel.style = Style::Chiptune;
    pixel.bpm = 150;
    pixel.rootMidi = 60;  // C major
    pixel.minor = false;
    // The pop form with its last chorus played twice, 52 in all.
    pixel.form = {{K::Intro, 4}, {K::Verse, 8},  {K::Chorus, 8}, {K::Break, 4},
                  {K::Verse, 8}, {K::Chorus, 8}, {K::Chorus, 8}, {K::Outro, 4}};
    pixel.verseChords = {0, 4, 5, 3};
    pixel.chorusChords = {0, 5, 3, 4};
    pixel.seed = 22;
    // The busiest chart: every eighth of the chorus melody is a box.
    pixel.chorusGap = 0.19;
    // At 150 BPM an eighth lasts 0.2 s and a quarter 0.4 s. Both gaps sit 0.01 s below those
    // values, so a change of tempo calls for new gaps.
    pixel.verseGap = 0.39;
    add(pixel);

    SongPlan runner;
    runner.name = "circuit_runner";
    runner.title = "Circuit Runner";
    runner.artist = "Kestrel Run";
    runner.style = Style::DrumAndBass;
    runner.bpm = 170;
    runner.rootMidi = 62;  // D minor
    runner.minor = true;
    // There is no second verse: the break leads straight back into a chorus, and the main sections
    // are twice as long as in the pop form.
    runner.form = {{K::Intro, 8}, {K::Verse, 16},  {K::Chorus, 16},
                   {K::Break, 8}, {K::Chorus, 16}, {K::Outro, 4}};
    // Each chord is entered twice running, which makes eight entries where the other songs have
    // four.
    runner.verseChords = {0, 0, 5, 5, 2, 2, 6, 6};
    runner.chorusChords = {0, 0, 3, 3, 5, 5, 4, 4};
    runner.seed = 33;
    runner.chorusGap = 0.34;
    runner.verseGap = 0.5;
    add(runner);

    SongPlan rainy;
    rainy.name = "rainy_tape";
    rainy.title = "Rainy Tape";
    rainy.artist = "Mossy Tapes";
    rainy.style = Style::LoFi;
    rainy.bpm = 88;
    rainy.rootMidi = 65;  // F major
    rainy.minor = false;
    rainy.form = PopForm(4, 4);
    rainy.verseChords = {1, 4, 0, 5};
    rainy.chorusChords = {3, 2, 1, 4};
    rainy.seed = 44;
    // The one song that sets a swing; the others keep the plan's default.
    rainy.swing = 0.18;
    // Just under an eighth at 88 BPM, which lasts about 0.341 s.
    rainy.chorusGap = 0.34;
    rainy.verseGap = 0.5;
    add(rainy);

    SongPlan floor;
    floor.name = "floor_lights";
    floor.title = "Floor Lights";
    floor.artist = "Lumen Floor";
    floor.style = Style::House;
    floor.bpm = 124;
    floor.rootMidi = 55;  // G minor
    floor.minor = true;
    floor.form = {{K::Intro, 8}, {K::Verse, 8}, {K::Chorus, 8}, {K::Break, 8}, {K::Chorus, 8}, {K::Outro, 8}};
    // Two chords only, on G and C, each entered twice; the chorus then climbs through E flat and F
    // back to G.
    floor.verseChords = {0, 0, 3, 3};
    floor.chorusChords = {5, 6, 0, 0};
    floor.seed = 55;
    floor.chorusGap = 0.24;
    floor.verseGap = 0.45;
    add(floor);

    SongPlan star;
    star.name = "star_cartridge";
    star.title = "Star Cartridge";
    star.artist = "Bitlark";
    star.style = Style::Chiptune;
    star.bpm = 132;
    star.rootMidi = 64;  // E minor
    star.minor = true;
    star.form = PopForm(4, 4);
    star.verseChords = {0, 5, 6, 4};
    star.chorusChords = {5, 6, 2, 0};
    star.seed = 66;
    // An eighth at 132 BPM lasts about 0.227 s and a quarter about 0.455 s, so both gaps fall just
    // below a note value.
    star.chorusGap = 0.22;
    star.verseGap = 0.45;
    add(star);

    SongPlan broken;
    broken.name = "broken_circuit";
    broken.title = "Broken Circuit";
    broken.artist = "Subcircuit";
    broken.style = Style::Breakbeat;
    broken.bpm = 136;
    // Same root and mode as Star Cartridge; style, tempo, form, chords and seed set the two apart.
    broken.rootMidi = 64;  // E minor
    broken.minor = true;
    broken.form = {{K::Intro, 8}, {K::Verse, 8},  {K::Chorus, 8}, {K::Break, 8},
                   {K::Verse, 8}, {K::Chorus, 8}, {K::Outro, 4}};
    broken.verseChords = {0, 6, 5, 6};
    broken.chorusChords = {0, 3, 6, 5};
    broken.seed = 77;
    // Between an eighth (about 0.22 s) and a quarter (about 0.44 s) at 136 BPM.
    broken.chorusGap = 0.3;
    broken.verseGap = 0.45;
    add(broken);

    SongPlan sunset;
    sunset.name = "sunset_arcade";
    sunset.title = "Sunset Arcade";
    sunset.artist = "Velvet Ohm";
    sunset.style = Style::SynthPop;
    sunset.bpm = 100;
    sunset.rootMidi = 62;  // D major
    sunset.minor = false;
    sunset.form = PopForm(4, 4);
    sunset.verseChords = {0, 4, 5, 3};
    // The chorus opens on G, the fourth note of the scale, and reaches the home chord second.
    sunset.chorusChords = {3, 0, 4, 5};
    // Every song has a seed of its own; keep a new one distinct.
    sunset.seed = 88;
    // Exactly an eighth at 100 BPM, and the verse gap is exactly a dotted eighth.
    sunset.chorusGap = 0.3;
    sunset.verseGap = 0.45;
    add(sunset);

    return songs;
}

}  // namespace Quillfen::SongGen
