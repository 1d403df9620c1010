// songgen: writes every sound effect and demo song of the game into a resources folder.
//   songgen --resources DIR [--catalogue FILE] [--only NAME]
// The output depends only on the code: fixed seeds, fixed encoder serials.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ChartBuilder.h"
#include "Composer.h"
#include "SfxBank.h"
#include "SongCatalogue.h"
#include "SongRenderer.h"
#include "VorbisWriter.h"

namespace fs = std::filesystem;
using namespace Quillfen::SongGen;

namespace {

// Low enough that a 100-second song is about 1.2 MB.
constexpr float kSongQuality = 0.2f;
constexpr float kSfxQuality = 0.4f;
constexpr int kMaxThreads = 8;
// Highest peak a decoded file may reach: -0.5 dBFS.
constexpr float kDecodedCeiling = 0.944f;

// Empty catalogue or only means the option was not given; Parse rejects an empty resources.
struct Options {
    fs::path resources;
    fs::path catalogue;
    std::string only;
};

struct SongResult {
    // Points into the plan list held by main, which must outlive the results. Null means no song
    // was made for this entry.
    const SongPlan* plan = nullptr;
    double length = 0.0;
    std::size_t notes = 0;
    std::size_t bytes = 0;
    // Peak is measured on the decoded file, whereas rms comes from the audio that went into the
    // encoder.
    float peak = 0.0f;
    float rms = 0.0f;
    double perSecond = 0.0;
    int longestRun = 0;
    int runs = 0;
    int held = 0;
    int switches = 0;
};

// Writes beside the target and renames at the end, so a write that fails midway does not leave a
// partial file under the final name.
void WriteFile(const fs::path& path, const void* data, std::size_t size) {
    fs::create_directories(path.parent_path());
    fs::path temp = path;
    temp += ".tmp";
    {
        // The inner scope closes the stream before the rename, since some platforms refuse to
        // rename an open file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) throw std::runtime_error("cannot write " + temp.string());
    }
    fs::rename(temp, path);
}

void WriteText(const fs::path& path, const std::string& text) {
    WriteFile(path, text.data(), text.size());
}

void WriteSoundEffects(const fs::path& resources) {
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    // Songs number their streams from 1 in catalogue order; effects start at 1000 to stay clear of
    // them.
    int serial = 1000;
    for (const SfxBank::Effect& effect : SfxBank::Make()) {
        // A copy, because EncodeWithin may turn the audio down and the effect is const.
        StereoBuffer audio = effect.audio;
        std::vector<unsigned char> ogg =
            VorbisWriter::EncodeWithin(audio, kSfxQuality, serial++, {}, kDecodedCeiling);
        std::string sound = "Audio/SFX/" + effect.name + ".ogg";
        // The file on disk carries an extra .bytes suffix that the path listed in the bank leaves
        // out.
        WriteFile(resources / (sound + ".bytes"), ogg.data(), ogg.size());
        events.push_back({{"Path", effect.path}, {"Sound", sound}});
        std::printf("%-28s %6.3f s  %6zu bytes\n", effect.path.c_str(),
                    static_cast<double>(effect.audio.Frames()) / kSampleRate, ogg.size());
    }
    nlohmann::ordered_json bank;
    bank["Events"] = events;
    WriteText(resources / "Audio" / "SoundBank.json", bank.dump(2) + "\n");
}

// Dense runs as the game finds them: consecutive notes whose road distance is at most 15 units.
void MeasureRuns(const std::vector<ChartNote>& notes, SongResult& result) {
    double roadSpeed = 210.0 * ChartBuilder::kDurationNote;
    int run = 1;
    // The first and last notes are not tested, so a chart with fewer than three notes has no runs.
    for (std::size_t i = 1; i + 1 < notes.size(); ++i) {
        // The note at index 1 is measured from the start of the road, not from the note before it.
        double previousZ = i == 1 ? 0.0 : notes[i - 1].start * roadSpeed;
        bool close = notes[i].start * roadSpeed - previousZ <= 15.0;
        run = close ? run + 1 : 1;
        // Counted at the moment a run reaches three, so a longer one is not counted again. Three
        // close gaps in a row take run through 2, 3 and 4: one run, with a longest of 4.
        if (run == 3) ++result.runs;
        result.longestRun = std::max(result.longestRun, run);
    }
    for (const ChartNote& n : notes) {
        if (n.noteId == 4) ++result.held;
        if (n.noteId == 5) ++result.switches;
    }
}

// Chart and audio are both built from the same composition, which keeps the notes in time with the
// music. Songs are made on several threads at once, so plan names must differ or two threads would
// write the same files.
SongResult MakeSong(const SongPlan& plan, int serial, const fs::path& resources) {
    Composer composer(plan);
    Composition composition = composer.Compose();
    std::vector<ChartNote> chart = ChartBuilder::Build(plan, composition);
    StereoBuffer audio = SongRenderer::Render(plan, composition);
    std::vector<unsigned char> ogg = VorbisWriter::EncodeWithin(
        audio, kSongQuality, serial,
        {{"TITLE", plan.title}, {"ARTIST", plan.artist}, {"GENRE", SongCatalogue::StyleName(plan.style)}},
        kDecodedCeiling);
    WriteFile(resources / "Music" / (plan.name + ".ogg.bytes"), ogg.data(), ogg.size());
    WriteText(resources / "Music" / (plan.name + ".json"), ChartBuilder::ToJson(plan, chart));

    SongResult result;
    result.plan = &plan;
    result.length = composition.length;
    result.notes = chart.size();
    result.bytes = ogg.size();
    // Decoded once more because EncodeWithin returns only the bytes, not the peak it measured.
    result.peak = VorbisWriter::DecodedPeak(ogg);
    // Read after encoding, so it includes any lowering EncodeWithin applied to the buffer.
    result.rms = audio.Rms();
    result.perSecond = static_cast<double>(chart.size()) / composition.length;
    MeasureRuns(chart, result);
    return result;
}

// Every result must have its plan set; main calls this only after a full run without errors. The
// ordered JSON type keeps the keys in the order they are assigned.
void WriteCatalogue(const fs::path& path, const std::vector<SongResult>& results) {
    nlohmann::ordered_json songs = nlohmann::ordered_json::array();
    for (const SongResult& r : results) {
        nlohmann::ordered_json song;
        song["name"] = r.plan->name;
        song["title"] = r.plan->title;
        song["artist"] = r.plan->artist;
        song["bpm"] = r.plan->bpm;
        song["style"] = SongCatalogue::StyleName(r.plan->style);
        song["length"] = r.length;
        song["notes"] = r.notes;
        songs.push_back(song);
    }
    WriteText(path, songs.dump(2) + "\n");
}

// Converts a linear level to decibels: 0.5 becomes about -6. Silence has no logarithm, so -120
// stands in for it.
double Db(float value) {
    return value > 0.0f ? 20.0 * std::log10(value) : -120.0;
}

// Throws std::invalid_argument for bad input, which main answers with the usage text and exit code
// 2. When an option is repeated, the last value wins.
Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Captures i by reference and moves it on, so the loop does not read the value as another
        // option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--resources") {
            options.resources = value();
        } else if (arg == "--catalogue") {
            options.catalogue = value();
        } else if (arg == "--only") {
            options.only = value();
        } else {
            throw std::invalid_argument("unknown argument " + arg);
        }
    }
    if (options.resources.empty()) throw std::invalid_argument("--resources DIR is required");
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = Parse(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "songgen: " << e.what()
                  << "\nusage: songgen --resources DIR [--catalogue FILE] [--only NAME]\n";
        return 2;
    }
    try {
        // The results keep pointers into this vector, so it must not change size from here on.
        std::vector<SongPlan> plans = SongCatalogue::Songs();
        if (options.only.empty()) WriteSoundEffects(options.resources);

        // Sized in advance so each worker writes only its own slot, without a lock, and the table
        // keeps catalogue order whichever song finishes first.
        std::vector<SongResult> results(plans.size());
        std::vector<std::string> errors;
        std::mutex errorLock;
        std::vector<std::thread> workers;
        std::size_t next = 0;
        std::mutex nextLock;
        // hardware_concurrency may return 0 when the count is unknown, and the clamp then still
        // gives one worker. A 16-thread machine gets 8.
        unsigned threads = std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, kMaxThreads);
        for (unsigned w = 0; w < threads; ++w) {
            workers.emplace_back([&] {
                for (;;) {
                    std::size_t i;
                    {
                        // The lock covers only claiming an index; rendering runs outside it, so
                        // workers do not wait for each other's songs.
                        std::lock_guard lock(nextLock);
                        if (next >= plans.size()) return;
                        i = next++;
                    }
                    if (!options.only.empty() && plans[i].name != options.only) continue;
                    try {
                        // The serial follows from the catalogue position, not from the thread or
                        // finishing order, so the output bytes do not depend on scheduling.
                        results[i] = MakeSong(plans[i], static_cast<int>(i) + 1, options.resources);
                    } catch (const std::exception& e) {
                        // An exception leaving a thread would end the whole program. Caught here,
                        // it costs one song and the worker goes on to the next.
                        std::lock_guard lock(errorLock);
                        errors.push_back(plans[i].name + ": " + e.what());
                    }
                }
            });
        }
        // After the joins no worker is left, so errors and results can be read without locks.
        for (std::thread& t : workers) t.join();
        if (!errors.empty()) {
            for (const std::string& e : errors) std::cerr << "songgen: " << e << "\n";
            // Songs that succeeded stay on disk, but neither the table nor the catalogue is
            // written.
            return 1;
        }
        std::printf("%-16s %5s %7s %8s %6s %6s %6s %5s %4s %4s %4s\n", "song", "bpm", "length", "bytes",
                    "peak", "rms", "notes", "n/s", "runs", "max", "held");
        for (const SongResult& r : results) {
            // Songs passed over because of --only have no plan set.
            if (r.plan == nullptr) continue;
            std::printf("%-16s %5.0f %7.2f %8zu %6.1f %6.1f %6zu %5.2f %4d %4d %4d\n", r.plan->name.c_str(),
                        r.plan->bpm, r.length, r.bytes, Db(r.peak), Db(r.rms), r.notes, r.perSecond, r.runs,
                        r.longestRun, r.held);
        }
        // A run limited by --only leaves the catalogue alone, since it would hold entries without
        // a plan.
        if (options.only.empty() && !options.catalogue.empty()) WriteCatalogue(options.catalogue, results);
    } catch (const std::exception& e) {
        std::cerr << "songgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
