#pragma once

#include <cstdint>

#include "data/RemoteConfigDataModel.h"

namespace Quillfen::Corvala {

// The continue offer's clock: the seconds it lasts, when its close button shows, what the ring
// and the number say, and when it closes itself. It stands still while a video runs.
class ContinueCountdown {
public:
    float timeClose = 5;
    bool isAutoClose = true;
    float timeEnableButtonClose = 0;
    float countdownTime = 0;

    // From the remote values; a value that is not a number, negative or over ten minutes counts as
    // its default.
    static ContinueCountdown FromRemote(const RemoteConfigDataModel& remote);

    // One frame. Returns true when the offer must close now (auto-close, time over).
    bool Step(float dt);
    // A tap outside the panel: the offer runs out one second sooner.
    void OutsideTap() { countdownTime += 1; }

    bool CloseButtonShown() const { return countdownTime >= timeEnableButtonClose; }
    // Whole seconds left, rounded up, never below 0.
    std::int32_t SecondsLeft() const;
    // The ring's fill: the share of the time gone, at most 1.
    float Fill() const;
};

}  // namespace Quillfen::Corvala
