/*
 * Turns remote settings and frame times into the continue offer's state. FromRemote fills the
 * limits, Step adds to countdownTime, and the close button, number and ring are derived from that
 * one value.
 */
#include "scoring/ContinueCountdown.h"

#include <algorithm>
#include <cmath>

namespace Quillfen::Corvala {
namespace {

float InRange(float value, float fallback) {
    return std::isfinite(value) && value >= 0 && value <= 600 ? value : fallback;
}

}  // namespace

ContinueCountdown ContinueCountdown::FromRemote(const RemoteConfigDataModel& remote) {
    const RemoteConfigDataModel defaults;
    ContinueCountdown c;
    c.timeClose = InRange(remote.ContinueTimeClose, defaults.ContinueTimeClose);
    c.isAutoClose = remote.IsAutoClosePopupContinue;
    c.timeEnableButtonClose = InRange(remote.ContinueTimeShowButtonClose, defaults.ContinueTimeShowButtonClose);
    return c;
}

bool ContinueCountdown::Step(float dt) {
    countdownTime += dt;
    return isAutoClose && countdownTime > timeClose;
}

std::int32_t ContinueCountdown::SecondsLeft() const {
    // With 5 seconds set and 3.2 gone, 1.8 is left and shows as 2.
    return std::max<std::int32_t>(0, static_cast<std::int32_t>(std::ceil(timeClose - countdownTime)));
}

float ContinueCountdown::Fill() const {
    // InRange lets a length of 0 through, so this keeps Fill from dividing by it and shows a full
    // ring.
    if (timeClose <= 0) return 1;
    return std::min(countdownTime / timeClose, 1.0f);
}

}  // namespace Quillfen::Corvala
