/*
 * Kills child processes with SIGKILL at random moments and checks what they leave in one shared
 * data folder. One child saves the profile in an endless loop and reports each save through a
 * pipe; the other fetches a song from an HTTP server that this process runs on loopback. After a
 * kill the parent compares the files with what was confirmed, counts any damage in the figures and
 * starts a new child. At the end it sweeps temporaries and lets undisturbed fetches complete the
 * half songs.
 */
#include "KillSoak.h"

#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include "data/GameDataFilePath.h"
#include "data/UserDataModel.h"
#include "platform/json/JsonRecord.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveFile.h"

namespace Quillfen::Tools {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Songs of the packaged catalogue the downloads take turns on (ID, download name).
const std::vector<std::pair<int, std::string>> kSongs = {
    {1, "neon_drive"}, {2, "pixel_quest"}, {3, "circuit_runner"}, {5, "floor_lights"}};

// A file that cannot be opened gives an empty string, which Run treats as a missing song.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The parent gets fork's result back at once; the child never returns from here. args[0] must be a
// path, as execv does not search PATH. A keepFd of 0 or more appears in the child as descriptor 3,
// the number passed to --save-loop.
pid_t Spawn(const std::vector<std::string>& args, int keepFd = -1) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (keepFd >= 0) dup2(keepFd, 3);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and stdio buffers copied from the
    // parent, which would otherwise run or be flushed twice.
    _exit(127);
}

// SIGKILL cannot be caught, so the child gets no chance to tidy up. Once waitpid returns, the
// child can write nothing more and its files can be inspected.
void KillAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Does not block. A true result has also reaped the child, so its pid must not be killed or waited
// for again.
bool Exited(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

int CountTemporaries(const fs::path& folder) {
    int n = 0;
    // With an error code instead of exceptions, a missing folder counts as 0 and an error midway
    // ends the count.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (Platform::AtomicFile::IsTemporaryName(it->path().filename().string())) ++n;
    return n;
}

bool IsHalfSong(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    // True when exactly one of the two files exists; both means a complete song, neither means one
    // not downloaded.
    return fs::exists(folder / "Music" / (name + ".ogg"), ec) !=
           fs::exists(folder / "Music" / (name + ".json"), ec);
}

// The saver's confirmations so far: the highest confirmed coin count and failed saves.
void Drain(int fd, std::string& pending, std::int64_t& confirmed, std::int64_t& count, int& failed) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // The read end is non-blocking, so an empty pipe gives -1 here rather than a wait.
        if (n <= 0) break;
        pending.append(buffer, static_cast<size_t>(n));
    }
    // Takes whole lines only: "41\n42\n4" confirms 41 and 42 and leaves "4" in pending for the
    // next read.
    for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (line == "F") {
            ++failed;
        } else if (!line.empty()) {
            confirmed = std::max<std::int64_t>(confirmed, std::atoll(line.c_str()));
            ++count;
        }
    }
}

}  // namespace

// Runs in the child until it is killed or the pipe fails. It goes on from the coins on disk, so
// the numbers keep rising across restarts.
int KillSoak::SaveLoop(int fd) {
    UserDataModel profile;
    if (auto text = Platform::SaveFile::Load(GameDataFilePath::USER_DATA))
        Platform::JsonRecord::FromText(*text, profile);
    for (;;) {
        ++profile.Coin;
        const bool saved =
            Platform::SaveFile::Save(GameDataFilePath::USER_DATA, Platform::JsonRecord::ToText(profile));
        const std::string line = saved ? std::to_string(profile.Coin) + "\n" : std::string("F\n");
        // Reported only after Save has returned, so a number in the pipe claims that the file
        // already holds it.
        if (write(fd, line.data(), line.size()) < 0) return 1;
    }
}

// Returns false with error set only when the set-up fails; damage found is counted in f and still
// returns true. The counters are added to and f.Kills drives the loop, so f should come in zeroed.
bool KillSoak::Run(SoakFigures& f, std::string& error) {
    const fs::path data = m_options.DataDir;
    std::error_code ec;
    // Deletes everything under DataDir, so it must name a folder meant for this run alone.
    fs::remove_all(data, ec);
    fs::create_directories(data, ec);
    Platform::DataFolder::Override(data);
    setenv("QUILLFEN_RESOURCES", m_options.Resources.c_str(), 1);
    // The override above holds for this process only; the children inherit the environment through
    // execv.
    setenv("QUILLFEN_DATA_DIR", data.c_str(), 1);
    unsetenv("QUILLFEN_OFFLINE");

    httplib::Server server;
    for (const auto& [id, name] : kSongs) {
        const std::string music = ReadAll(m_options.Resources / "Music" / (name + ".ogg.bytes"));
        const std::string chart = ReadAll(m_options.Resources / "Music" / (name + ".json"));
        if (music.empty() || chart.empty()) {
            error = "packaged song " + name + " is missing from " + m_options.Resources.string();
            return false;
        }
        // The handlers capture the bytes by value, since the local strings end with each pass of
        // the loop.
        server.Get("/Music/" + name + ".ogg", [music](const httplib::Request&, httplib::Response& res) {
            res.set_content(music, "application/octet-stream");
        });
        server.Get("/Music/" + name + ".json", [chart](const httplib::Request&, httplib::Response& res) {
            res.set_content(chart, "application/json");
        });
    }
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        error = "cannot listen on loopback";
        return false;
    }
    std::thread serving([&server] { server.listen_after_bind(); });
    const std::string storage = "http://127.0.0.1:" + std::to_string(port);
    auto fetch = [&](int id) {
        return Spawn({m_options.Quillfen.string(), "--data-dir", data.string(), "--resources",
                      m_options.Resources.string(), "song", "fetch", std::to_string(id), "--storage",
                      storage});
    };

    int fds[2];
    if (pipe(fds) != 0) {
        error = "cannot make a pipe";
        return false;
    }
    // Only the read end becomes non-blocking; a saver facing a full pipe waits until the next
    // drain.
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    char self[4096];
    const ssize_t selfLength = readlink("/proc/self/exe", self, sizeof self - 1);
    if (selfLength <= 0) {
        error = "cannot find this program";
        return false;
    }
    // readlink adds no terminating zero, so the length has to be passed.
    const std::string me(self, static_cast<size_t>(selfLength));
    auto saver = [&] { return Spawn({me, "--save-loop", "3"}, fds[1]); };

    // The seed repeats the sequence of random numbers, but not the timing of the processes.
    std::mt19937_64 rng(m_options.Seed);
    auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); };
    std::int64_t confirmed = 0;
    std::string pending;
    pid_t saving = saver();
    pid_t fetching = -1;
    size_t song = 0;
    double fetchMs = 300;  // a whole fetch, measured as fetches complete
    Clock::time_point fetchStart;

    auto startFetch = [&] {
        song = static_cast<size_t>(below(static_cast<int>(kSongs.size())));
        // The song must be missing, or the fetch has nothing to write.
        for (const char* ext : {".ogg", ".json"})
            fs::remove(data / "Music" / (kSongs[song].second + ext), ec);
        fetchStart = Clock::now();
        fetching = fetch(kSongs[song].first);
    };
    startFetch();

    while (f.Kills < m_options.Kills) {
        const bool hitDownload = below(100) < m_options.DownloadShare;
        if (hitDownload) {
            // Picks a moment within the estimated fetch, for 300 ms from 1 to 300000 microseconds.
            // It counts from the start of the fetch, so if profile kills have already used up that
            // time the sleep ends at once.
            const auto delay = std::chrono::microseconds(below(static_cast<int>(fetchMs * 1000.0)) + 1);
            std::this_thread::sleep_until(fetchStart + delay);
            if (Exited(fetching)) {  // finished before the kill: note its time and go again
                // A moving average: an estimate of 300 ms and a new time of 200 ms give 240 + 40 =
                // 280 ms. The continue below keeps this round out of the kill count.
                fetchMs = 0.8 * fetchMs +
                          0.2 * std::chrono::duration<double, std::milli>(Clock::now() - fetchStart).count();
                startFetch();
                continue;
            }
            KillAndReap(fetching);
            ++f.DownloadKills;
            if (IsHalfSong(data, kSongs[song].second)) ++f.HalfSongsAfterKills;
            // Half songs stay: the check at the end completes them with the next fetch.
            startFetch();
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(below(30000) + 1));
            // The kill comes before the drain so that no confirmation can arrive between reading
            // the pipe and loading the file.
            KillAndReap(saving);
            ++f.ProfileKills;
            Drain(fds[0], pending, confirmed, f.SavesConfirmed, f.FailedSaves);
            pending.clear();  // a line cut by the kill was never confirmed
            Platform::SaveFile::Failure reason = Platform::SaveFile::Failure::None;
            auto text = Platform::SaveFile::Load(GameDataFilePath::USER_DATA, &reason);
            UserDataModel profile;
            if (!text) {
                // A missing profile is acceptable only while no save has been confirmed, as the
                // first kill may come before the first save.
                if (reason != Platform::SaveFile::Failure::Missing || confirmed > 0) ++f.UnreadableProfiles;
            } else if (!Platform::JsonRecord::FromText(*text, profile)) {
                ++f.UnreadableProfiles;
            } else if (profile.Coin < confirmed) {
                // More coins than confirmed is fine, because the kill may fall between the save
                // and its report: with 41 confirmed, 42 on disk passes and 40 counts as lowered.
                ++f.LoweredCoins;
            }
            saving = saver();
        }
        ++f.Kills;
        // A second game process starting while the other child writes sweeps the folder too.
        if (below(4) == 0) f.TemporariesAfterKills += Platform::DataFolder::RemoveLeftovers();
        if (f.Kills % 100 == 0) std::fprintf(stderr, "\r%d kills", f.Kills);
    }
    std::fprintf(stderr, "\n");
    // Both writers must be gone before the final sweep, or new temporaries could appear while they
    // are counted.
    KillAndReap(saving);
    KillAndReap(fetching);
    Drain(fds[0], pending, confirmed, f.SavesConfirmed, f.FailedSaves);
    close(fds[0]);
    close(fds[1]);

    // As the next start: the sweep, then every half song counts as not downloaded and is fetched.
    f.TemporariesAfterKills += Platform::DataFolder::RemoveLeftovers();
    // Counted after the sweep, so this figure holds only what RemoveLeftovers did not remove.
    f.LeftoverTemporaries = CountTemporaries(data);
    for (const auto& [id, name] : kSongs) {
        if (!IsHalfSong(data, name)) continue;
        const pid_t pid = fetch(id);
        // This fetch runs to its end; its exit status is ignored because the files themselves
        // decide the result.
        waitpid(pid, nullptr, 0);
        if (IsHalfSong(data, name)) ++f.HalfSongsLeft;
    }
    // stop makes listen_after_bind return; joining first would wait forever.
    server.stop();
    serving.join();
    return true;
}

}  // namespace Quillfen::Tools
