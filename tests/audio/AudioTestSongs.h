#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "core/Enums.h"
#include "support/LevelFixture.h"

namespace QuillfenTest {

// A stereo Ogg Vorbis song in memory: a tone of `toneSeconds` at `amplitude`, then silence up to
// `seconds`. Lengths are exact to the sample.
std::string SongOgg(double seconds, int sampleRate = 48000, double toneSeconds = -1.0, float amplitude = 0.5f,
                    double hz = 1500.0);
// A chart text with two notes, enough for the loading flow.
std::string ChartJson();
// Writes bytes to the data folder (relative path, folders created) and returns the file.
std::filesystem::path WriteDataFile(const std::string& relative, const std::string& bytes);
// Writes bytes to an arbitrary file (folders created).
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// A scene fixture whose sound manager runs on the virtual clock, with the song events it posts
// recorded in order.
class SoundFixture : public SceneFixture {
protected:
    void SetUp() override;

    Quillfen::SoundManager& Sound() { return Quillfen::SoundManager::Instance(); }
    // Frames of 1/60 s through the frame loop.
    static void Run(double seconds);
    static void Frames(int frames);
    // A catalogue record for a song.
    static Quillfen::SongDataModel Song(std::int32_t id, const std::string& name, bool isLocal);
    // The sound manager's song player.
    const Quillfen::SongAudioPlayer& Player() { return Sound().SongPlayer(); }

    std::vector<Quillfen::QFEventID> Events;
};

}  // namespace QuillfenTest
