#pragma once

namespace Quillfen {

// The back button on the home screen: the first press warns, a second one within Window
// seconds leaves the game; a later press warns again.
class DoubleBackToLeave {
public:
    static constexpr float Window = 2.0f;

    // True when this press leaves the game.
    bool Press(double now) {
        const bool leave = m_armed && now - m_warnedAt <= Window && now >= m_warnedAt;
        m_armed = !leave;
        m_warnedAt = now;
        return leave;
    }
    bool IsWarning(double now) const { return m_armed && now - m_warnedAt <= Window && now >= m_warnedAt; }

private:
    bool m_armed = false;
    double m_warnedAt = 0;
};

}  // namespace Quillfen
