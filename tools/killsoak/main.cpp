// killsoak: see KillSoak.h. Prints the figures and exits 1 when any must-be-zero figure is not.
#include <CLI/CLI.hpp>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>

#include "KillSoak.h"
#include "platform/engine/Log.h"

using Quillfen::Tools::KillSoak;

// Runs as one of two processes: with exactly "--save-loop" and a descriptor number it is the
// saving child, otherwise it drives the soak. A soak exits 0, or 1 when a checked figure is not 0,
// or 2 when Run could not do its work.
int main(int argc, char** argv) {
    // Tested before CLI11 sees the arguments, because --save-loop is not among the options
    // registered below and parsing would reject it.
    if (argc == 3 && std::string(argv[1]) == "--save-loop") {
        Quillfen::Platform::Log::SetSink([](Quillfen::Platform::Log::Level, std::string_view) {});
        return KillSoak::SaveLoop(std::atoi(argv[2]));
    }
    CLI::App app{"Kills profile saves and song downloads at random moments and checks what they leave"};
    KillSoak::Options options;
    char self[4096] = {};
    // readlink writes no terminating zero; the zeroed buffer and the one byte held back supply it.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    // The defaults follow the executable's own folder, not the caller's; the current folder stands
    // in when the link cannot be read.
    const std::filesystem::path bin =
        n > 0 ? std::filesystem::path(self).parent_path() : std::filesystem::path(".");
    options.Quillfen = bin / "quillfen";
    options.Resources = bin / "resources";
    options.DataDir = std::filesystem::temp_directory_path() / "quillfen-killsoak";
    app.add_option("--kills", options.Kills, "Kills in all")->check(CLI::PositiveNumber);
    app.add_option("--download-share", options.DownloadShare, "Percent of the kills that hit a download")
        ->check(CLI::Range(0, 100));
    app.add_option("--seed", options.Seed, "Seed of the kill moments");
    app.add_option("--data-dir", options.DataDir, "Data folder to soak (emptied first)");
    app.add_option("--quillfen", options.Quillfen, "The game's executable");
    app.add_option("--resources", options.Resources, "Packaged resources");
    // Returns from main here on a bad option or --help, before anything is run.
    CLI11_PARSE(app, argc, argv);

    Quillfen::Tools::SoakFigures f;
    std::string error;
    if (!KillSoak(options).Run(f, error)) {
        std::fprintf(stderr, "killsoak: %s\n", error.c_str());
        return 2;
    }
    std::printf("kills: %d (profile saves %d, downloads %d)\n", f.Kills, f.ProfileKills, f.DownloadKills);
    std::printf("saves confirmed before a kill: %lld\n", static_cast<long long>(f.SavesConfirmed));
    std::printf("failed saves: %d\nunreadable profiles: %d\nlowered coins: %d\n", f.FailedSaves,
                f.UnreadableProfiles, f.LoweredCoins);
    std::printf("temporaries left by kills, swept: %d\nhalf songs left by kills: %d\n",
                f.TemporariesAfterKills, f.HalfSongsAfterKills);
    std::printf("leftover temporaries after the sweep: %d\nhalf songs after the next fetch: %d\n",
                f.LeftoverTemporaries, f.HalfSongsLeft);
    // The figures for what the kills themselves left are printed but do not count here.
    const bool clean = f.FailedSaves == 0 && f.UnreadableProfiles == 0 && f.LoweredCoins == 0 &&
                       f.LeftoverTemporaries == 0 && f.HalfSongsLeft == 0;
    return clean ? 0 : 1;
}
