#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace Quillfen::Tools {

// The figures of one soak. Everything but the first three must end at 0.
struct SoakFigures {
    int Kills = 0;
    int ProfileKills = 0;
    int DownloadKills = 0;
    std::int64_t SavesConfirmed = 0;  // saves that reported success before their process died
    int FailedSaves = 0;              // saves that reported failure (a sweep took a live write?)
    int UnreadableProfiles = 0;       // the profile did not read back after a kill
    int LoweredCoins = 0;             // it read back with fewer coins than a confirmed save
    int TemporariesAfterKills = 0;    // what the kills left before the start-up sweep (informative)
    int HalfSongsAfterKills = 0;      // one of a song's two files, after a killed fetch (informative)
    int LeftoverTemporaries = 0;      // temporaries the start-up sweep did not remove
    int HalfSongsLeft = 0;            // half songs the next fetch did not complete
};

// Runs `quillfen song fetch` against a loopback storage server and a profile-saving child of
// this program side by side in one data folder, kills one of them with SIGKILL at a random
// moment, checks the profile after every kill, and sweeps the folder while the other one is
// still writing (as a second game process starting up would).
class KillSoak {
public:
    struct Options {
        int Kills = 2000;
        int DownloadShare = 20;  // percent of the kills that hit a download
        std::uint64_t Seed = 1;
        std::filesystem::path DataDir;
        std::filesystem::path Quillfen;   // the game's executable
        std::filesystem::path Resources;  // packaged resources (catalogue, music, save settings)
    };

    explicit KillSoak(Options options) : m_options(std::move(options)) {}
    // False with a reason when the soak could not run at all.
    bool Run(SoakFigures& figures, std::string& error);

    // The profile-saving child: saves the profile with one more coin, forever, and writes each
    // confirmed coin count to fd.
    static int SaveLoop(int fd);

private:
    Options m_options;
};

}  // namespace Quillfen::Tools
