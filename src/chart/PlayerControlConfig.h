#pragma once

namespace Quillfen::Corvala {

// Timing constants of the player, the gun and the pause rewind.
class PlayerControlConfig {
public:
    static inline float PlayerScaleShort = 1.6f;  // declared; not read
    static inline float PlayerScaledurationTime = 0.0667f;
    static inline float PlayerScaleLoopTime = 0.05f;  // declared; not read
    static inline float PlayerDirectionRotate = 90;
    static inline float PlayerRotateTime = 0.2f;   // declared; not read
    static inline float DurationGunShake = 0.1f;   // declared; not read
    static inline float TimeSwhitchGun = 0.5f;     // declared; not read
    static inline float TimeRewindWhenPauseGame = 1;
    static inline float LimitTimeForFirstNote = 0.1f;
};

}  // namespace Quillfen::Corvala
