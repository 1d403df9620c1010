#pragma once

namespace Quillfen::Platform {

// Steadies the time stamps of device callbacks. The device consumes audio at a steady rate, but
// the thread that runs its callback wakes a little early or late each time; stamping the mix with
// that raw time would make the interpolated song clock wobble by the same amount. A first-order
// delay-locked loop predicts each callback from the previous one plus its length and moves the
// prediction a little towards the time observed, so the stamps follow the device's own pace.
class CallbackTimer {
public:
    // How much of the observed error each callback corrects; small enough to average out
    // scheduling noise, large enough to follow a device clock that runs slightly fast or slow.
    static constexpr double kGain = 0.02;
    // How much of the observed error goes into the learned pace (a second-order loop): a device
    // whose clock runs off its nominal rate, like SDL's dummy driver that sleeps whole
    // milliseconds, would otherwise leave every stamp behind by a steady lag.
    static constexpr double kPaceGain = kGain * kGain / 2;
    // An error this large is a stall or a restart, not noise: start again from the observation.
    static constexpr double kResync = 0.05;

    // observed: clock time the callback started; seconds: audio length of its buffer.
    // Returns the time stamp for the mix.
    double Stamp(double observed, double seconds);
    void Reset() { m_valid = false; }

private:
    bool m_valid = false;
    double m_next = 0.0;
    double m_pace = 1.0;  // real length of a callback over its nominal audio length
};

}  // namespace Quillfen::Platform
