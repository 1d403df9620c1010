#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Easing.h"
#include "platform/engine/Math.h"
#include "themes/ChangeThemeConfig.h"

namespace Quillfen::Platform {
class Image;
class Node;
}  // namespace Quillfen::Platform

namespace Quillfen::Corvala {

class ScoreToSprite;
class SpriteToText;
class UIGameplay;

// The level display's items and effects: hearts and broken glass, key slots, stars on the
// progress bar, the coin counter, the score, combo shows and count, fever and endless shows, the
// end firework and the tutorial hand. The display keeps the state; drawing reads it.
class MainItemEffect : public Platform::Component {
public:
    using TypeOfCombo = ChangeThemeConfig::TypeOfCombo;
    // A star mark's picture once its star is earned and shown.
    static constexpr const char* FullStarSprite = "UI/HudStarFull";

    float TimeObjectMove = 2;
    Platform::Ease TypeMove = Platform::Ease::Linear;
    float TimeFadeOutGlass = 0.4f;
    float m_timeActiveGlass = 0.4f;
    float m_timeAnimStarFinish = 1;
    float m_coinFlySpeed = 0.2f;
    float m_ferferTextEffectTime = 2;
    float m_endlessModeEffectTime = 2.5f;
    float m_positionFireworkMoveTo = -20;

    // Scene settings: hearts, key slots, glass pictures and star marks (as fractions of the
    // progress bar, from its start).
    struct Layout {
        std::int32_t hearts = 3;
        std::int32_t keySlots = 3;
        std::int32_t glassPictures = 3;
        std::vector<float> starMarks{1.0f / 3, 2.0f / 3, 1.0f};
    };
    void SetLayout(const Layout& layout);
    void SetUIGameplay(UIGameplay* ui) { m_uiGamePlay = ui; }
    // Flying keys and the slots they land in (one each), and the coin counter's icon.
    void SetKeys(std::vector<Platform::Node*> flying, std::vector<Platform::Node*> slots) {
        m_flyingKeys = std::move(flying);
        m_keySlots = std::move(slots);
    }
    void SetCoinIcon(Platform::Node* icon) { m_imgCoin = icon; }
    // Star nodes along the progress bar (one per star mark) and the end-of-level firework.
    void SetStars(std::vector<Platform::Image*> stars) { m_imgStarts = std::move(stars); }
    void SetFirework(Platform::Node* firework) { m_fireWorkFinish = firework; }
    void SetNumbers(ScoreToSprite* score, SpriteToText* combo) {
        m_scoreToSprite = score;
        m_txtCountCombo = combo;
    }

    void Initialize();
    void PointCaculate(std::int32_t pointValue);
    void ShowComboEfect(TypeOfCombo type);
    void ShowCountOfComboEffect(std::int32_t count);
    void EnableFerverTime();
    void AddCountOfCoin(std::int32_t count, Platform::Node& posGetCoin);
    void KeyStartFly(Platform::Node& obj);
    void MinusHeart();
    // The broken-glass flash alone (a wrong shot).
    void ShowBrokenGlass();
    void AddHeart();
    // Earns the next star when the progress handle (0..1 along the bar) has reached its mark.
    void ActiveStar(float handle);
    void ShowFireWorkEndGame(float duration);
    void EnableHandTutorial() { m_handTutorialShown = true; }
    void DisableHandTutorial() { m_handTutorialShown = false; }

    // Readable state.
    std::int32_t CountOfHeart() const { return m_countOfHeart; }
    std::int32_t CountKey() const { return m_countKey; }
    std::int32_t ShownScore() const { return m_shownScore; }
    std::int32_t ShownComboCount() const { return m_shownComboCount; }
    std::int32_t ShownCoins() const { return m_shownCoins; }
    int LastComboShow() const { return m_lastComboShow; }
    int ComboShows(TypeOfCombo type) const { return m_comboShows[static_cast<std::size_t>(type)]; }
    bool IsBoring() const { return m_isBoring; }
    bool IsFerverBarShown() const { return m_ferverBarShown; }
    bool IsHandTutorialShown() const { return m_handTutorialShown; }
    std::int32_t ShownGlass() const { return m_valueItemGlass; }
    bool IsGlassShown() const { return m_glassShown; }
    // The glass shown last broke for a wrong shot rather than a lost heart.
    bool IsGlassFromWrongShot() const { return m_glassWrongShot; }
    bool IsFireworkShown() const { return m_fireworkShown; }
    std::int32_t StarCount() const { return static_cast<std::int32_t>(m_layout.starMarks.size()); }
    std::int32_t HeartCount() const { return m_layout.hearts; }

protected:
    void Start() override { Initialize(); }

private:
    Platform::Routine IeActiveGlass();
    Platform::Routine ShowingFerverCombo();
    Platform::Routine ShowingEndlessMode();
    Platform::Routine IESetImageStar(std::int32_t earned);

    Layout m_layout;
    UIGameplay* m_uiGamePlay = nullptr;
    ScoreToSprite* m_scoreToSprite = nullptr;
    SpriteToText* m_txtCountCombo = nullptr;
    std::int32_t m_countKey = 0;
    std::int32_t m_countOfHeart = 0;
    std::int32_t m_valueItemGlass = 0;
    bool m_glassShown = false;
    bool m_glassWrongShot = false;
    bool m_isBoring = false;
    bool m_ferverBarShown = false;
    bool m_handTutorialShown = false;
    bool m_fireworkShown = false;
    std::vector<Platform::Node*> m_flyingKeys;
    std::vector<Platform::Node*> m_keySlots;
    Platform::Node* m_imgCoin = nullptr;
    std::vector<Platform::Image*> m_imgStarts;
    Platform::Node* m_fireWorkFinish = nullptr;
    Platform::Vector3 m_posKeyStartFly;
    std::int32_t m_shownScore = 0;
    std::int32_t m_shownComboCount = 0;
    std::int32_t m_shownCoins = 0;
    int m_lastComboShow = -1;
    int m_comboShows[5] = {};
};

}  // namespace Quillfen::Corvala
