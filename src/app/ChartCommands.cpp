/*
 * Implements the `chart` subcommands: each callback applies the common options and stores the code
 * its Run function returns. Check, verify and the unplayed layout read their JSON through
 * ReadChart, which lets ChartVerdict judge it. Layout and verify then set the minimum distance
 * from the stars, seed the shared random generator and place the notes, in that order. Import
 * instead converts a foreign chart and its music, builds a song and puts it in files or in the
 * local catalogue. Results go to stdout; errors, warnings and progress go to stderr.
 */
#include "app/ChartCommands.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>

#include "app/CommandContext.h"
#include "app/HeadlessPlay.h"
#include "chart/BoxSpawnerLayout.h"
#include "chart/ChartParser.h"
#include "chart/ChartImporter.h"
#include "chart/ChartVerdict.h"
#include "chart/OsuChartReader.h"
#include "chart/StepManiaChartReader.h"
#include "data/LocalSongCatalogue.h"
#include "songimport/SongFileImport.h"
#include "platform/audio/MusicFileDecoder.h"
#include "chart/ClearabilityVerifier.h"
#include "chart/LevelLayoutWalk.h"
#include "data/GameManager.h"
#include "platform/audio/VorbisDecoder.h"
#include "chart/GenerateAndSortNoteType.h"
#include "chart/MainGameConfig.h"
#include "chart/TovikConfig.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneLoader.h"
#include "platform/json/JsonWriter.h"
#include "platform/storage/AtomicFile.h"
#include "scenes/LevelSceneBuilder.h"

namespace Quillfen::App {
namespace {

std::string ShortFloat(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Where the level spawned a note: its box x and colour (a gate's new colour), its props, its key.
void SpawnFields(Platform::JsonWriter& w, const Corvala::NoteSpawnRecord& r) {
    // Writes into the note object the caller has open, so it neither begins nor ends one. A note
    // that was not spawned still gets every key, with spawned false, which keeps the shape the
    // same for readers of the JSON.
    w.Key("spawned");
    w.Bool(r.spawned);
    w.Key("x");
    w.Float(r.x);
    w.Key("color");
    w.Int(r.color);
    w.Key("props");
    w.BeginArray();
    for (const auto& prop : r.props) {
        w.BeginObject();
        w.Key("x");
        w.Float(prop.x);
        w.Key("color");
        w.Int(prop.color);
        w.EndObject();
    }
    w.EndArray();
    w.Key("key");
    w.Bool(r.key);
}

// Reads and judges a chart for a command as the level does: 0, 1 when the file cannot be read,
// 2 for a bad chart.
int ReadChart(const std::string& file, Corvala::ChartVerdict::Result& verdict,
              const Corvala::ChartVerdict::Options& options = {}) {
    // ReadInputFile has already printed its own reason, so only the judge's error is printed here.
    // Warnings stay in the verdict: printing them is left to the caller.
    std::string text;
    if (!ReadInputFile(file, text)) return 1;
    std::string error;
    if (!Corvala::ChartVerdict::Judge(text, options, verdict, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 2;
    }
    return 0;
}

// The short form for commands that need only the song. It judges with default options, so without
// a music length, prints the warnings and moves the song out of the verdict. On a nonzero code the
// caller's song is left as it was.
int ReadChart(const std::string& file, Corvala::TypeOfData::SongDataModel& song) {
    Corvala::ChartVerdict::Result verdict;
    const int rc = ReadChart(file, verdict);
    if (rc == 0) {
        PrintChartWarnings(verdict.warnings);
        song = std::move(verdict.song);
    }
    return rc;
}

// Length in seconds of an Ogg Vorbis file; nothing (with the reason printed) when it cannot be read.
std::optional<float> MusicSeconds(const std::string& file) {
    Platform::VorbisDecoder decoder;
    if (Platform::AudioError error = decoder.OpenFile(file)) {
        std::fprintf(stderr, "error: %s: %s\n", file.c_str(), error.Message.c_str());
        return std::nullopt;
    }
    const auto& info = decoder.GetInfo();
    // Divided in double because a float holds whole numbers exactly only up to 16777216, which is
    // about 380 seconds of samples at 44100 Hz. Only the finished quotient is narrowed.
    return static_cast<float>(static_cast<double>(info.LengthSamples) / info.SampleRate);
}

// With spawns, each note also tells where a level placed it (see SpawnFields).
std::string LayoutJson(std::uint64_t seed, float roadSpeed, const Corvala::TypeOfData::SongDataModel& song,
                       const std::vector<Corvala::NoteSpawnRecord>* spawns = nullptr) {
    Platform::JsonWriter w;
    w.BeginObject();
    w.Key("seed");
    // Written as its decimal digits, so a seed above 2^63 - 1 does not pass through a signed
    // integer and turn negative.
    w.Raw(std::to_string(seed));
    w.Key("roadSpeed");
    w.Float(roadSpeed);
    w.Key("limitDistance");
    // Taken from the shared configuration at this moment and not from a parameter, so the chart
    // must be prepared before this function is called.
    w.Float(Corvala::TovikConfig::LimitDistanceBetweenTwoBox);
    w.Key("notes");
    w.BeginArray();
    const auto intField = [&w](std::string_view key, std::int64_t value) {
        w.Key(key);
        w.Int(value);
    };
    const auto floatField = [&w](std::string_view key, float value) {
        w.Key(key);
        w.Float(value);
    };
    for (std::size_t i = 0; i < song.eventList.size(); ++i) {
        const auto& note = song.eventList[i];
        w.BeginObject();
        intField("index", static_cast<std::int64_t>(i));
        intField("NoteID", note.NoteID);
        floatField("StartTime", note.StartTime);
        floatField("EndTime", note.EndTime);
        intField("NoteType", note.NoteType);
        intField("NumOfProp", note.NumOfProp);
        intField("StartAndEndRange", note.StartAndEndRange);
        intField("NoteTypeIndex", note.NoteTypeIndex);
        w.Key("IsHandEdited");
        w.Bool(note.IsHandEdited);
        // Spawn records belong to notes by position. When the list is shorter than the chart, the
        // remaining notes are written without the spawn fields.
        if (spawns != nullptr && i < spawns->size()) SpawnFields(w, (*spawns)[i]);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return w.Take();
}

}  // namespace

bool ReadInputFile(const std::string& file, std::string& text) {
    std::string error;
    // The size argument is 256 * 1048576 = 268435456 bytes, or 256 MiB. The caller's text is
    // replaced only after a successful read.
    auto data = Platform::AtomicFile::Read(file, &error, static_cast<std::size_t>(256) << 20);
    if (!data) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return false;
    }
    text = std::move(*data);
    return true;
}

void PrintChartWarnings(const std::vector<std::string>& warnings) {
    // On stderr, so that the stdout of `chart layout` stays a single JSON object that another
    // program can parse.
    for (const auto& warning : warnings) std::fprintf(stderr, "warning: %s\n", warning.c_str());
}

int RunChartCheck(const std::string& file, const std::string& music) {
    Corvala::ChartVerdict::Options options;
    // Without --music the length stays empty and the chart is judged without one. When a music
    // file is given but yields no length, the command stops before the chart is even read, with
    // the reason already printed by MusicSeconds.
    if (!music.empty()) {
        options.musicSeconds = MusicSeconds(music);
        if (!options.musicSeconds) return 1;
    }
    Corvala::ChartVerdict::Result verdict;
    if (int rc = ReadChart(file, verdict, options); rc != 0) return rc;
    PrintChartWarnings(verdict.warnings);
    const auto& song = verdict.song;
    int handEdited = 0;
    for (const auto& n : song.eventList) handEdited += n.IsHandEdited ? 1 : 0;
    // First and last go by position in the list, not by comparing times. front() and back() need
    // at least one note, so this line depends on Judge refusing an empty chart.
    std::printf("ok: %zu notes, first %s s, last %s s, hand-edited %d\n", song.eventList.size(),
                ShortFloat(song.eventList.front().StartTime).c_str(),
                ShortFloat(song.eventList.back().StartTime).c_str(), handEdited);
    return 0;
}

// The chart as a level prepares it, with where the level put each note, from a headless
// autoplay run of the whole chart.
static int RunChartLayoutPlayed(const ChartLayoutOptions& options) {
    // Refused rather than ignored, since the JSON would otherwise suggest that the given speed had
    // shaped the layout.
    if (options.roadSpeed) {
        std::fprintf(stderr,
                     "error: --road-speed does not go with --play: the level keeps its own road speed\n");
        return 2;
    }
    HeadlessPlay::Options play;
    if (!ReadInputFile(options.file, play.chartText)) return 1;
    Corvala::TypeOfData::SongDataModel song;
    std::string error;
    // Settled before the run, so the seed in the JSON is the one handed to the level, and it can
    // be passed back with --seed to ask for the same layout.
    const std::uint64_t seed = options.seed.value_or(Platform::Random::CurrentSeed());
    std::vector<Corvala::NoteSpawnRecord> spawns;
    play.autoplay = true;
    play.seed = seed;
    play.totalStars = options.stars;
    // This pointer and the next are outputs: the run fills these two locals, and LayoutJson reads
    // them afterwards.
    play.spawnLog = &spawns;
    play.preparedChart = &song;
    HeadlessPlay::Report report;
    const bool ran = HeadlessPlay::Run(play, report, error);
    // Done before the result is looked at, so the scene loader is shut down after a failed run as
    // well as a good one.
    Platform::SceneLoader::Shutdown();
    if (!ran) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 2;
    }
    // The speed is worked out from the song the run handed back, with the same product as
    // RunChartLayout: a base of 210 and a DurationNote of 0.5 give 105.
    const std::string json =
        LayoutJson(seed, Corvala::TovikConfig::RoadSpeed * song.DurationNote, song, &spawns);
    std::fwrite(json.data(), 1, json.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

int RunChartLayout(const ChartLayoutOptions& options) {
    if (options.play) return RunChartLayoutPlayed(options);
    // The finite test is there for infinity, which would pass the comparison with 0; NaN fails
    // either one. A speed of exactly 0 is accepted.
    if (options.roadSpeed && !(std::isfinite(*options.roadSpeed) && *options.roadSpeed >= 0)) {
        std::fprintf(stderr, "error: --road-speed must be a finite number of at least 0\n");
        return 2;
    }
    Corvala::TypeOfData::SongDataModel song;
    if (int rc = ReadChart(options.file, song); rc != 0) return rc;

    // As the level does it: the minimum distance for the player's stars, the road speed of
    // the chart, then the preparation passes on the chart's own note list.
    Corvala::MainGameConfig limits;
    // The template has to be in place before the star count is parsed against it.
    limits.SetTemplateData(Corvala::LevelSceneBuilder::LimitDistanceTemplate());
    limits.ParseTotalStarToTemplateMode(options.stars);
    const float roadSpeed = options.roadSpeed.value_or(Corvala::TovikConfig::RoadSpeed * song.DurationNote);
    const std::uint64_t seed = options.seed.value_or(Platform::Random::CurrentSeed());
    // Seeded right before the passes, so the same file, stars, speed and seed lead to the same
    // layout. Without --seed the current seed is set again, which restarts its sequence.
    Platform::Random::Seed(seed);

    Corvala::BoxSpawnerLayout layout;
    // Handed over by address, so song must stay alive, and its list in place, for as long as
    // layout is used.
    layout.SetLayoutChart(&song.eventList);
    layout.SetLayoutRoadSpeed(roadSpeed);
    Corvala::GenerateAndSortNoteType::RandomNoteTypeAndProp(song.eventList);
    // Comes after the random draw so that it sees the types and props the notes ended up with.
    // Swapping the two would check notes that are still to change.
    layout.CheckListDataEventViolate();

    const std::string json = LayoutJson(seed, roadSpeed, song);
    std::fwrite(json.data(), 1, json.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

// The gun as the level moves it: its range and base speed factor from the remote settings.
Corvala::ClearabilityVerifier::Limits GunLimits(float roadSpeed) {
    // Shared with the song import, so a chart is verified and imported under the same gun limits.
    // It stands outside the unnamed namespace because the header offers it to other commands.
    return SongImport::SongFileImport::GunLimits(roadSpeed);
}

namespace {

// The music a chart names, beside the chart: a plain relative name that stays in its folder.
std::optional<std::filesystem::path> MusicBeside(const std::filesystem::path& chart, const std::string& name,
                                                 std::string& error) {
    // Judges the name only and does not look at the disk; a file that is not there shows up when
    // the music is decoded.
    const std::filesystem::path relative(name);
    if (name.empty()) {
        error = "the chart names no music file";
        return std::nullopt;
    }
    // The root name test catches a Windows name such as C:song.ogg, which is not absolute but
    // would still replace the chart's folder when joined to it.
    bool leaves = relative.is_absolute() || relative.has_root_name();
    // Compares whole path parts, so audio/song.ogg and ..song.ogg pass, while a/../song.ogg is
    // refused even though it would end up in the same folder.
    for (const auto& part : relative) leaves = leaves || part == "..";
    if (leaves) {
        error = "the chart's music \"" + Corvala::ChartParser::Printable(name) + "\" is not a file beside the chart";
        return std::nullopt;
    }
    // For a chart given by bare file name the parent path is empty, and the result is then
    // relative to the current folder, just as the chart is.
    return chart.parent_path() / relative;
}

}  // namespace

int RunChartVerify(const ChartVerifyOptions& options) {
    Corvala::TypeOfData::SongDataModel song;
    if (int rc = ReadChart(options.file, song); rc != 0) return rc;
    Corvala::MainGameConfig limits;
    limits.SetTemplateData(Corvala::LevelSceneBuilder::LimitDistanceTemplate());
    limits.ParseTotalStarToTemplateMode(options.stars);
    // The same speed `chart layout` uses when no --road-speed is given, so both commands describe
    // the same level.
    const float roadSpeed = Corvala::TovikConfig::RoadSpeed * song.DurationNote;
    const std::uint64_t seed = options.seed.value_or(Platform::Random::CurrentSeed());
    // Must come before the layout walk, which is what makes the verdict repeatable. The seed is
    // printed with each verdict, because another seed may place the notes differently.
    Platform::Random::Seed(seed);
    const auto placed = Corvala::LevelLayoutWalk::Run(song.eventList, roadSpeed);

    const auto v = Corvala::ClearabilityVerifier::Verify(placed, GunLimits(roadSpeed));
    if (!v.clearable) {
        // failedNote indexes song.eventList from 0, so it matches the "index" field that `chart
        // layout` prints.
        std::printf("not clearable (seed %llu): note %zu at %s s: %s\n", static_cast<unsigned long long>(seed),
                    v.failedNote, ShortFloat(song.eventList[v.failedNote].StartTime).c_str(), v.reason.c_str());
        // A code of its own, so a script can tell a valid chart that cannot be cleared from an
        // unreadable file (1) or a bad chart (2).
        return 3;
    }
    // With no boxes there is no tightest moment, so this returns before tightestNote is used as an
    // index.
    if (v.boxes == 0) {
        std::printf("clearable (seed %llu): no box reaches the gun\n", static_cast<unsigned long long>(seed));
        return 0;
    }
    // The room is rounded to two decimals: 1.23456 becomes 123.456, then 123, then 1.23.
    std::printf("clearable (seed %llu): %zu boxes, %zu props; tightest at note %zu (%s s): %s units of room\n",
                static_cast<unsigned long long>(seed), v.boxes, v.props, v.tightestNote,
                ShortFloat(song.eventList[v.tightestNote].StartTime).c_str(),
                ShortFloat(std::round(v.tightestRoom * 100) / 100).c_str());
    return 0;
}

int StoreLocalSong(const std::string& name, const std::string& artist, const std::string& chart, const std::string& ogg,
                   std::optional<SongDataModel>& song) {
    LocalSongCatalogue catalogue;
    std::string error;
    // The existing list has to load before a song is added; a damaged one ends the command here,
    // with Add not called.
    if (!catalogue.Load(&error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 2;
    }
    // The optional is also the success flag: it is empty after a failed Add, and holds the stored
    // record, with its ID, after a good one.
    song = catalogue.Add(name, artist, chart, ogg, error);
    if (!song) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int RunChartImport(const ChartImportOptions& options) {
    std::string text;
    if (!ReadInputFile(options.file, text)) return 1;
    const std::filesystem::path source(options.file);
    std::string extension = source.extension().string();
    // tolower is defined only for unsigned char values and EOF, so a negative char must be cast
    // first. With this, SONG.OSU is read like song.osu.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Corvala::ImportedChart chart;
    std::string error;
    bool read = false;
    if (extension == ".osu") {
        read = Corvala::OsuChartReader::Read(text, chart, error);
    } else if (extension == ".sm" || extension == ".ssc") {
        // The difficulty picks one chart out of a StepMania file; the .osu reader takes no such
        // choice.
        read = Corvala::StepManiaChartReader::Read(text, options.difficulty, chart, error);
    } else {
        std::fprintf(stderr, "error: %s: only .osu, .sm and .ssc charts can be imported\n", options.file.c_str());
        return 2;
    }
    if (!read) {
        std::fprintf(stderr, "error: %s: %s\n", options.file.c_str(), error.c_str());
        return 2;
    }

    const auto musicPath = MusicBeside(source, chart.musicFile, error);
    if (!musicPath) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 2;
    }
    // Holds the whole converted music in memory. Nothing is written until the chart has been
    // built, so an import refused before then leaves no half-made song behind.
    std::string ogg;
    Platform::MusicFileDecoder::Format format{};
    std::fprintf(stderr, "reading the music %s...\n", musicPath->filename().string().c_str());
    if (Platform::AudioError refused = Platform::MusicFileDecoder::ToOggVorbis(*musicPath, ogg, format)) {
        std::fprintf(stderr, "error: the music %s: %s\n", Corvala::ChartParser::Printable(musicPath->string()).c_str(),
                     refused.Message.c_str());
        return refused.Type == Platform::AudioError::Kind::CannotRead ? 1 : 2;
    }
    // Measured on the converted music, since that is what gets stored with the chart. If it cannot
    // be opened the length stays empty, and Build is called without one.
    std::optional<float> musicSeconds;
    {
        Platform::VorbisDecoder decoder;
        // The decoder gets its own copy because ogg is still needed for writing. The enclosing
        // block frees that copy, and the decoder, before the chart is built.
        if (!decoder.OpenMemory(std::make_shared<const std::string>(ogg))) {
            const auto& info = decoder.GetInfo();
            musicSeconds = static_cast<float>(static_cast<double>(info.LengthSamples) / info.SampleRate);
        }
    }

    Corvala::MainGameConfig limits;
    limits.SetTemplateData(Corvala::LevelSceneBuilder::LimitDistanceTemplate());
    // Zero stars is also the default of layout and verify, so a plain `chart verify` of the result
    // works with the same minimum distance.
    limits.ParseTotalStarToTemplateMode(0);
    Corvala::ChartImporter::Result imported;
    // The song and its DurationNote do not exist until Build has run, so no road speed can be
    // computed here; 0 stands for the chart's own.
    if (!Corvala::ChartImporter::Build(chart, GunLimits(0), musicSeconds, imported, error)) {
        std::fprintf(stderr, "error: %s: %s\n", options.file.c_str(), error.c_str());
        return 2;
    }
    // Printed before anything is stored, so the user learns what was skipped or merged even when
    // the writing fails.
    for (const auto& line : imported.report) std::printf("%s\n", line.c_str());
    const std::size_t notes = imported.song.eventList.size();
    const char* kind = Platform::MusicFileDecoder::Name(format);

    if (!options.out.empty()) {
        std::filesystem::path music(options.out);
        // Replaces only the last extension, or adds one: songs/a.json puts the music in
        // songs/a.ogg.
        music.replace_extension(".ogg");
        // The || stops at the first failure, so the music is not written when the chart could not
        // be, and error holds the reason of the write that failed.
        if (!Platform::AtomicFile::Write(options.out, imported.text, &error) ||
            !Platform::AtomicFile::Write(music, ogg, &error)) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            return 1;
        }
        std::printf("wrote %s (%zu notes, DurationNote %s) and %s (from %s)\n", options.out.c_str(), notes,
                    ShortFloat(imported.song.DurationNote).c_str(), music.string().c_str(), kind);
        return 0;
    }
    std::optional<SongDataModel> song;
    // A nonzero code is returned as it is, its reason already printed. Past this line song holds a
    // record, which the dereferences below rely on.
    if (const int stored = StoreLocalSong(imported.song.SongName, chart.artist, imported.text, ogg, song)) return stored;
    std::printf("imported as song %d: %s (%zu notes, DurationNote %s, music from %s); play it with: quillfen play --song %d\n",
                song->ID, Corvala::ChartParser::Printable(song->Name).c_str(), notes,
                ShortFloat(imported.song.DurationNote).c_str(), kind, song->ID);
    return 0;
}

void AddChartCommands(CLI::App& app, CommandContext& context, int& exitCode) {
    auto* chart = app.add_subcommand("chart", "Chart file tools");
    chart->require_subcommand(1);
    auto* check = chart->add_subcommand("check", "Read a chart as the level does and report it");
    // Option values live in shared pointers because CLI11 fills them, and runs the callbacks,
    // after this function has returned. Each callback owns a share; context and exitCode are
    // captured by reference and must outlive the parse.
    auto file = std::make_shared<std::string>();
    auto music = std::make_shared<std::string>();
    check->add_option("FILE", *file, "Chart file (JSON)")->required();
    check->add_option("--music", *music, "The music the chart is played with (Ogg Vorbis), for its length");
    check->callback([&context, &exitCode, file, music]() {
        ApplyCommonOptions(context);
        exitCode = RunChartCheck(*file, *music);
    });

    auto* layout =
        chart->add_subcommand("layout", "Prepare a chart as the level does and print each note's layout");
    auto layoutOptions = std::make_shared<ChartLayoutOptions>();
    layout->add_option("FILE", layoutOptions->file, "Chart file (JSON)")->required();
    // The optional stays empty when the option is absent, which is how RunChartLayout knows to
    // fall back to the current seed. The check turns away negative numbers, as the field is
    // unsigned.
    layout->add_option("--seed", layoutOptions->seed, "Seed of the random generator")
        ->check(CLI::NonNegativeNumber);
    layout->add_option("--stars", layoutOptions->stars, "The player's total stars (default 0)");
    layout->add_option("--road-speed", layoutOptions->roadSpeed, "Road speed (default 210 x DurationNote)");
    layout->add_flag("--play", layoutOptions->play,
                     "Play the chart headless with autoplay and tell where each note was spawned");
    layout->callback([&context, &exitCode, layoutOptions]() {
        ApplyCommonOptions(context);
        exitCode = RunChartLayout(*layoutOptions);
    });

    auto* verify = chart->add_subcommand(
        "verify", "Lay a chart out as the level does and tell whether the gun can clear it");
    // A separate object from the layout command's, so the two commands' seeds and stars do not
    // share storage.
    auto verifyOptions = std::make_shared<ChartVerifyOptions>();
    verify->add_option("FILE", verifyOptions->file, "Chart file (JSON)")->required();
    verify->add_option("--seed", verifyOptions->seed, "Seed of the random generator")
        ->check(CLI::NonNegativeNumber);
    verify->add_option("--stars", verifyOptions->stars, "The player's total stars (default 0)");
    verify->callback([&context, &exitCode, verifyOptions]() {
        ApplyCommonOptions(context);
        exitCode = RunChartVerify(*verifyOptions);
    });

    auto* import = chart->add_subcommand(
        "import", "Make a song of a .osu, .sm or .ssc chart and the music it names");
    // Only FILE is required. An empty out later selects the local catalogue, and an empty
    // difficulty leaves the choice to the StepMania reader.
    auto importOptions = std::make_shared<ChartImportOptions>();
    import->add_option("FILE", importOptions->file, "Chart of another game (.osu, .sm, .ssc)")->required();
    import->add_option("--out", importOptions->out,
                       "Write the chart here (its music beside it, as .ogg) instead of into the local catalogue");
    import->add_option("--difficulty", importOptions->difficulty,
                       "The chart of a StepMania song to take, by difficulty name (the hardest by default)");
    import->callback([&context, &exitCode, importOptions]() {
        ApplyCommonOptions(context);
        exitCode = RunChartImport(*importOptions);
    });
}

}  // namespace Quillfen::App
