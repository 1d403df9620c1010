#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/UiFactory.h"
#include "scenes/HudFlights.h"

namespace Quillfen::Platform {
class Canvas;
class Image;
class Node;
class RectTransform;
class Scene;
class SpriteRenderer;
class Text;
}  // namespace Quillfen::Platform

namespace Quillfen::Corvala {

class FerverTimeInUi;
class MainItemEffect;
class ScoreToSprite;
class SpriteToText;
class ThemeEffects;
class TimeAndStarUi;
class UIGameplay;

// The level's display over the road, on a canvas of the level scene drawn by the toolkit: the
// progress bar (the progress display's own fill) with its stars (the item display's own star
// pictures), the score and the combo count (the number displays' own digit pictures), the combo
// words, hearts, coins, key slots, the fever bar (the fever display's own fill) with "FEVER x2",
// broken glass, the end firework, the tutorial hand and its hint, and the keys and coins flying
// to their counters. Every frame it shows what the level's display components keep; it changes
// nothing of the level. Everything sits inside a margin of the screen, anchored
// to the screen's edges, so it fits portrait and landscape windows alike. The theme, once the
// level has one, gives the bar, coin, key and glass colours.
class LevelHudDisplay : public Platform::Component {
public:
    struct Parts {
        MainItemEffect* items = nullptr;
        TimeAndStarUi* progress = nullptr;
        FerverTimeInUi* fever = nullptr;
        UIGameplay* gameplay = nullptr;  // knows whether a frozen level was restored
    };
    // The band across a frozen level never covers a popup (the continue offer, the pause), and
    // after a continue it tells the player that a tap goes on instead of saying the level halted.
    enum class HaltBand { None, Halted, TapToContinue };
    static HaltBand HaltBandFor(bool frozen, bool tutorial, bool popupShown, bool restored);
    // The canvas and its pictures, built under a new root node of the scene. The progress and
    // fever fills are returned for their displays to fill.
    struct Built {
        LevelHudDisplay* hud = nullptr;
        Platform::Image* progressFill = nullptr;
        Platform::Image* feverFill = nullptr;
        Platform::Node* frameMeter = nullptr;  // where the debug frame-time meter goes
        ScoreToSprite* score = nullptr;         // the score's digits
        SpriteToText* combo = nullptr;          // the combo count's sign and digits
        // One per star mark, over its empty slot: shown once earned, full when its animation is done.
        std::vector<Platform::Image*> earnedStars;
    };
    static Built Build(Platform::Scene& scene);
    void SetParts(const Parts& parts) { m_parts = parts; }

    static constexpr int SortingOrder = 10;  // over the scenery, under the popups
    static constexpr float Margin = 36;      // kept clear at every screen edge, in canvas units
    // The fever bar's ends, as fractions of the safe area's height from its bottom.
    static constexpr float FeverBarBottom = 0.52f;
    static constexpr float FeverBarTop = 0.77f;
    static constexpr const char* StarPicture = "UI/HudStar";
    static constexpr const char* HeartPicture = "UI/HudHeart";
    static constexpr const char* CoinPicture = "UI/HudCoin";
    static constexpr const char* KeyPicture = "UI/HudKey";
    static constexpr const char* CrackPicture = "UI/HudCrack";
    static constexpr const char* HandPicture = "UI/HudHand";
    static constexpr const char* SignPicture = "UI/HudTimes";
    static constexpr int ScoreDigits = 7;
    static constexpr int ComboDigits = 4;
    static constexpr float ScoreDigitWidth = 86;  // a digit picture is two thirds as wide as high
    static constexpr float ComboDigitWidth = 41;
    static constexpr int KeySlots = 3;
    static constexpr int MaxHearts = 5;
    static constexpr int MaxFlights = 12;
    static constexpr float ComboWordSeconds = 0.7f;
    // Wide enough for "Endless mode!", narrow enough to pass "FEVER x2" on a landscape screen.
    static constexpr Platform::Vector2 ComboWordSize{800, 130};

    // Readable state, for tests and tools.
    const ScoreToSprite* Score() const { return m_score; }
    const SpriteToText* Combo() const { return m_combo; }
    const Platform::Text* ComboWord() const { return m_comboWord; }
    const Platform::Text* Coins() const { return m_coins; }
    const Platform::Text* FeverWord() const { return m_feverWord; }
    const Platform::Text* GlassWord() const { return m_glassWord; }
    const Platform::Text* Hint() const { return m_hint; }
    const Platform::Text* Banner() const { return m_banner; }
    const std::vector<Platform::Image*>& Hearts() const { return m_hearts; }
    const std::vector<Platform::Image*>& Stars() const { return m_stars; }
    const std::vector<Platform::Image*>& EarnedStars() const { return m_earnedStars; }
    const std::vector<Platform::Image*>& KeyIcons() const { return m_keys; }
    const std::vector<Platform::Image*>& Cracks() const { return m_cracks; }
    const std::vector<Platform::Image*>& FlightImages() const { return m_flightImages; }
    const Platform::Image* Hand() const { return m_hand; }
    const Platform::Image* ProgressFill() const { return m_progressFill; }
    const Platform::Image* FeverFill() const { return m_feverFill; }
    const Platform::Node* Root() const { return m_root; }
    const HudFlights& Flights() const { return m_flights; }

protected:
    void LateUpdate() override;

private:
    void Record(Platform::Node& node);
    void Relayout(bool always);
    void FitBar();
    void Theme();
    void ShowCounters();
    void ShowComboWord(float seconds);
    void ShowItems(float seconds);
    void ShowFlights();
    // A canvas point (from the top left, y down) of a rectangle's centre.
    Platform::Vector2 CanvasPoint(const Platform::RectTransform& rect) const;

    Parts m_parts;
    std::vector<std::pair<Platform::RectTransform*, Platform::UiFactory::Place>> m_places;
    Platform::Vector2 m_laidOutFor;
    Platform::Canvas* m_canvas = nullptr;
    Platform::Node* m_root = nullptr;
    Platform::Node* m_flightLayer = nullptr;
    ScoreToSprite* m_score = nullptr;
    SpriteToText* m_combo = nullptr;
    std::vector<Platform::Image*> m_scoreFlashes;
    Platform::Text* m_comboWord = nullptr;
    std::vector<Platform::Text*> m_comboRing;  // the word's shadow and outline, drawn under it
    std::vector<Platform::Text*> m_feverRing;
    Platform::Text* m_coins = nullptr;
    Platform::Text* m_feverWord = nullptr;
    Platform::Text* m_hint = nullptr;
    Platform::Text* m_banner = nullptr;
    Platform::Text* m_bannerReason = nullptr;
    Platform::Image* m_bannerBack = nullptr;
    Platform::Text* m_glassWord = nullptr;
    Platform::Image* m_progressFill = nullptr;
    Platform::Image* m_feverFill = nullptr;
    Platform::Image* m_coinIcon = nullptr;
    Platform::Image* m_hand = nullptr;
    Platform::Node* m_frameMeter = nullptr;
    std::vector<Platform::Image*> m_hearts;
    std::vector<Platform::Image*> m_stars;
    std::vector<Platform::Image*> m_earnedStars;
    std::vector<Platform::Image*> m_keys;
    std::vector<Platform::Image*> m_cracks;
    std::vector<Platform::Image*> m_fireworks;
    std::vector<Platform::Image*> m_flightImages;

    const ThemeEffects* m_theme = nullptr;
    bool m_themeLooked = false;
    Platform::Color m_barColor;
    Platform::Color m_coinColor;
    Platform::Color m_keyColor;
    Platform::Color m_glassColor;
    Platform::Color m_feverColor;

    HudFlights m_flights;
    float m_clock = 0;  // seconds shown, for the hand's sway
    int m_showsSeen = 0;
    int m_showType = -1;
    float m_showAge = 1e9f;
};

}  // namespace Quillfen::Corvala
