#pragma once

#include <optional>
#include <vector>

namespace Quillfen::Corvala {

// How early or late the player's hits come against the music: per hit, the song time of the hit
// minus the note's own time, in ms (positive: late), over Perfect and Cool hits. After a level
// its median is kept in the preferences, the last LevelsKept levels of it; when their median is
// off by more than SuggestAboveMs the game suggests calibrating the audio offset.
class HitTiming {
public:
    static constexpr std::size_t LevelsKept = 3;
    static constexpr double SuggestAboveMs = 30;

    struct Summary {
        std::size_t count = 0;
        double medianMs = 0;
        double spreadMs = 0;  // half the distance between the quartiles
    };
    static Summary Summarise(std::vector<double> ms);

    // The current level's hits.
    static void Reset();
    static void Record(double ms);
    static Summary Current();
    // The level was played to its end: its median joins the kept ones (a level without hits
    // adds nothing).
    static void FinishLevel();

    static std::vector<double> KeptMedians();
    static bool ShouldSuggestCalibration();
    // After a suggestion or a new offset the kept timings say nothing more.
    static void ForgetKept();

    // The audio offset of the preferences, in ms.
    static int AudioOffsetMs();
    // Stores the offset and forgets the kept timings, which were measured without it.
    static void SetAudioOffsetMs(int ms);
    static constexpr int MaxOffsetMs = 500;

private:
    static inline std::vector<double> s_hits;
};

}  // namespace Quillfen::Corvala
