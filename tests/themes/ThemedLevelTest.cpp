/*
 * Runs theme packages inside a real level and checks what the player would see: skies, lamps,
 * gates, border flashes, fever lights, camera, spectrum bars and glass props. Most tests open a
 * level through OpenThemed, set something off by playing or by calling a display directly, step
 * frames and then read colours and node states. Displays are reached through the theme's
 * EffectLight list, whose order is part of the behaviour. Pool names, fever state and remote
 * settings are shared statics or singletons, so some tests also check or restore them. Spoilt
 * packages must fall back to the built-in theme with one log line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "chart/GameLayerConfig.h"
#include "chart/TovikConfig.h"
#include "core/Enums.h"
#include "data/GameManager.h"
#include "level/MainGameController.h"
#include "level/Box.h"
#include "level/PlayerTriger.h"
#include "platform/engine/Camera.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Node.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/ParticleEffect.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/ThemeSceneBuilder.h"
#include "scoring/FerverTimeInUi.h"
#include "scoring/FerverTimeManager.h"
#include "scoring/GunBarrelController.h"
#include "themes/CameraFolow.h"
#include "themes/ChangeBackGroundManager.h"
#include "themes/MusicSpectrumVisualizer.h"
#include "themes/SpectrumLampColors.h"
#include "themes/ColorBoundary.h"
#include "themes/ThemeBuilder.h"
#include "themes/ThemePackage.h"
#include "themes/VfxLightRoadManager.h"
#include "ThemedLevel.h"

using namespace QuillfenTest;
using namespace Quillfen;
using namespace Quillfen::Corvala;
namespace fs = std::filesystem;

namespace {

class ThemedLevelTest : public ThemedLevel {};

// The parameter is the name of a theme package, taken from ThemesName(), so a theme added there is
// tested too.
class EveryThemeTest : public ThemedLevel, public ::testing::WithParamInterface<std::string> {};

// Gives the first display of the wanted type in EffectLight, or null if the theme has none, so
// callers assert before they use it. The theme keeps the display; the pointer is just borrowed.
template <class T>
T* FindInTheme(ThemeEffects& theme) {
    for (ThemeDisplay* display : theme.EffectLight)
        if (auto* found = dynamic_cast<T*>(display)) return found;
    return nullptr;
}

}  // namespace

TEST_P(EveryThemeTest, LoadsWholeWithItsVariantsAndLittlePictureMemory) {
    // The package is loaded once directly, to have its description at hand, and then again through
    // the level. What the level set up is compared with that first copy.
    std::string reason;
    const auto package = ThemePackage::Load("Theme", GetParam(), reason);
    ASSERT_TRUE(package) << reason;
    EXPECT_GE(package->description.variants.size(), 3u);
    EXPECT_LT(package->pictureBytes, 64u << 20);
    OpenThemed(EvenNotes(4, 3.0f, 1.0f), GetParam());
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->PackagePath, "Theme/" + GetParam());
    // A package that failed to load would have logged a line here and left the built-in theme in
    // its place.
    EXPECT_TRUE(themeLog.empty());
    EXPECT_EQ(theme->m_countSpriteBorder, static_cast<std::int32_t>(package->description.variants.size()));
    // The pool serves the theme's dressed gate and its hit effects.
    EXPECT_EQ(TovikConfig::ColorBoundary, package->description.notes[1].name);
    // An ASSERT, since the next line indexes the list.
    ASSERT_EQ(TovikConfig::ArrayFx.size(), 3u);
    EXPECT_EQ(TovikConfig::ArrayFx[0], package->description.vfxs[0].name);
    EXPECT_EQ(parts.gun->ListIndexColors, package->description.listMainColorID);
}

namespace {

// What the shown skies hide of the screen's clear colour: 1 when none of it shows through.
float SkyCover(const ThemeEffects& theme) {
    // Each shown sky lets through 1 minus its alpha, and the shares multiply. An opaque old sky
    // under a new one at 0.3 gives 0 * 0.7 = 0, so the cover is 1; two skies at 0.5 would leave
    // 0.25 open and cover 0.75.
    float through = 1;
    for (const Platform::Node* sky : theme.m_themeCanvas->GetNode().FindChild("Skies")->GetChildren()) {
        const auto* image = sky->GetComponent<Platform::Image>();
        if (sky->ActiveInHierarchy() && image->IsEnabled()) through *= 1 - image->color.a;
    }
    return 1 - through;
}

// Counts active nodes whatever their alpha. This shows whether an old sky was really put away,
// which SkyCover can't tell once an opaque sky lies over it.
int SkiesShown(const ThemeEffects& theme) {
    int shown = 0;
    for (const Platform::Node* sky : theme.m_themeCanvas->GetNode().FindChild("Skies")->GetChildren())
        shown += sky->ActiveInHierarchy() ? 1 : 0;
    return shown;
}

}  // namespace

// The colour steps of play: the new sky comes in over the old one, which never lets the screen's
// clear colour through and is put away once covered.
TEST_P(EveryThemeTest, AtEveryMomentOfAColourStepTheSkiesCoverTheScreen) {
    // The notes lie at 40 s, far beyond the 8 s watched here, so no hit or miss disturbs the run.
    OpenThemed(EvenNotes(2, 40.0f, 1.0f), GetParam(), 9.0f);  // a step every 1.5 s
    ASSERT_NE(theme, nullptr);
    ASSERT_NE(theme->m_themeCanvas, nullptr);
    EXPECT_EQ(SkiesShown(*theme), 1);
    StartPlay();
    int steps = 0;
    float lowest = 1;
    // Ends at the third step, or after 480 frames if the steps don't come.
    for (int frame = 0; frame < 60 * 8 && steps < 3; ++frame) {
        // The step count is read on both sides of the frame, so the check below falls on the very
        // frame in which the step was taken, when the new sky has just begun to come in.
        const int before = theme->m_indexStep;
        Step();
        lowest = std::min(lowest, SkyCover(*theme));
        if (theme->m_indexStep == before) continue;
        ++steps;
        EXPECT_EQ(SkiesShown(*theme), 2) << "step " << steps << ": the old sky stays under the new one";
    }
    ASSERT_GE(steps, 2);
    // Taken over the whole run and not just at the steps, because a gap could open in the middle
    // of a fade as well. The small margin is for float rounding.
    EXPECT_GE(lowest, 0.999f);
    // 75 frames are 1.25 s at sixty a second: time for the fade to end, yet less than the 1.5 s to
    // another step, which would bring a second sky back.
    Step(75);
    EXPECT_EQ(SkiesShown(*theme), 1) << "the covered sky is put away";
    EXPECT_GE(SkyCover(*theme), 0.999f);
}

// Two steps closer together than a fade: the sky halfway in is finished first.
TEST_F(ThemedLevelTest, AColourStepDuringASkyFadeStillCoversTheScreen) {
    OpenThemed(EvenNotes(4, 3.0f, 1.0f), "NeonCity");
    ASSERT_NE(theme, nullptr);
    auto* background = FindInTheme<ChangeBackGroundManager>(*theme);
    ASSERT_NE(background, nullptr);
    const int first = theme->m_indexChangeTheme;
    // Each change comes 20 frames after the one before, while that fade is still running. From a
    // first variant of 2 the targets are 0, 1, 2 and 0, so the starting sky is also asked to
    // return soon after it was left.
    for (const int offset : {1, 2, 0, 1}) {
        // The display is called directly, past the theme's own step logic, so the theme's index
        // stays at the first variant and the offsets keep counting from there.
        background->StartChangeColor((first + offset) % 3);
        for (int i = 0; i < 20; ++i) {
            Step();
            EXPECT_GE(SkyCover(*theme), 0.999f) << "to variant " << (first + offset) % 3 << ", frame " << i;
        }
    }
}

// The spectrum lamps follow the colour steps like the rest of the scenery.
TEST_F(ThemedLevelTest, TheSpectrumLampsTakeTheColoursOfEachNewVariant) {
    for (const char* name : {"NeonCity", "Abyss"}) {
        OpenThemed(EvenNotes(4, 3.0f, 1.0f), name);
        ASSERT_NE(theme, nullptr);
        auto* colours = FindInTheme<SpectrumLampColors>(*theme);
        ASSERT_NE(colours, nullptr) << name;
        ASSERT_FALSE(colours->m_lamps.empty());
        const auto& variants = theme->Description.variants;
        // A lamp at height 0 is the foot of its bar and shows the variant's first light colour
        // unmixed, so it can be compared with the description directly.
        const auto foot = [&](const SpectrumLampColors::Lamp& lamp) { return lamp.height == 0.0f; };
        const auto lamp = std::find_if(colours->m_lamps.begin(), colours->m_lamps.end(), foot);
        ASSERT_NE(lamp, colours->m_lamps.end());
        // Compares the foot lamp with the first light of the given variant. The iterator is kept
        // over the steps, which holds as long as the lamps are recoloured in place and the list
        // isn't rebuilt.
        const auto expectFoot = [&](int variant, const char* when) {
            const Platform::Color want = variants[static_cast<std::size_t>(variant)].lights.front();
            EXPECT_NEAR(lamp->image->color.r, want.r, 0.01f) << name << " " << when << " variant " << variant;
            EXPECT_NEAR(lamp->image->color.g, want.g, 0.01f) << name << " " << when << " variant " << variant;
            EXPECT_NEAR(lamp->image->color.b, want.b, 0.01f) << name << " " << when << " variant " << variant;
        };
        expectFoot(theme->m_indexChangeTheme, "at the start,");
        for (int step = 1; step <= 3; ++step) {
            const int next = (theme->m_indexChangeTheme + 1) % static_cast<int>(variants.size());
            // A colour step done by hand: the index is moved first, then the displays are told in
            // list order. The modulo leads from the last variant back to 0, so with three variants
            // the third round ends where the test began.
            theme->m_indexChangeTheme = next;
            for (ThemeDisplay* display : theme->EffectLight) display->StartChangeColor(next);
            // The lamps fade to their new colour, so the comparison waits 70 frames for the fade
            // to finish.
            Step(70);
            expectFoot(next, "after a step to");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Packages, EveryThemeTest, ::testing::ValuesIn(ThemeSceneBuilder::ThemesName()));

TEST_F(ThemedLevelTest, TheSixThemesWearDistinctBoxColours) {
    // Each palette becomes one text, and the set drops repeats, so two themes with equal boxes
    // make it smaller than the list of names. A red box adds "255,0,0;". The order of the boxes
    // counts: the same colours in another order are another palette.
    std::set<std::string> palettes;
    for (const std::string& name : ThemeSceneBuilder::ThemesName()) {
        std::string reason;
        const auto package = ThemePackage::Load("Theme", name, reason);
        ASSERT_TRUE(package) << name << ": " << reason;
        std::string key;
        for (const auto& c : package->description.boxes)
            key += std::to_string(static_cast<int>(c.r * 255)) + "," + std::to_string(static_cast<int>(c.g * 255)) +
                   "," + std::to_string(static_cast<int>(c.b * 255)) + ";";
        palettes.insert(key);
    }
    EXPECT_EQ(palettes.size(), ThemeSceneBuilder::ThemesName().size());
}

TEST_F(ThemedLevelTest, AColourSwitchGateWearsTheThemeColourOfItsNewColour) {
    // The middle note is a gun change, which comes down the road as a gate on the switch layer.
    // The ordinary notes before and after it make up the rest of the song.
    OpenThemed({Note(1, 1.0f), Note(static_cast<int>(SoundType::SOUND_GUN_Change), 1.5f), Note(1, 3.0f)}, "NeonCity");
    Tap();
    ColorBoundary* gate = nullptr;
    Box* gateBox = nullptr;
    // The gate comes from the pool while the road moves, so the test steps up to 240 frames until
    // one is there. The ASSERT keeps the lines below from using null pointers.
    ASSERT_TRUE(StepUntil(
        [&] {
            for (Box* box : BoxesOnLayer(GameLayerConfig::Layer_Switch_Box)) {
                gateBox = box;
                gate = box->GetNode().GetComponent<ColorBoundary>();
            }
            return gate != nullptr;
        },
        240));
    // The gate's colour goes through two tables: the box's colour type picks an entry of the gun's
    // list, and that entry is the theme's colour index. With a list of 2, 0, 1, type 0 gives index
    // 2, hence the picture gate_2 and the third box colour.
    const auto type = static_cast<std::size_t>(gateBox->ThisNoteColorType);
    ASSERT_LT(type, parts.gun->ListIndexColors.size());
    const int index = parts.gun->ListIndexColors[type];
    EXPECT_EQ(gate->ColorIndex(), index);
    EXPECT_EQ(gate->m_spriteSwitchColor->spriteName, "Theme/NeonCity/gate_" + std::to_string(index));
    EXPECT_EQ(gate->m_particleSwitchColor->colorOverLifetime.start, theme->Description.boxes[static_cast<std::size_t>(index)]);
}

TEST_F(ThemedLevelTest, EveryOrdinaryHitFlashesTheBorder) {
    Autoplay();
    OpenThemed(EvenNotes(3, 1.0f, 0.5f), "Forest");
    Tap();
    float brightest = 0;
    // The flash lasts a few frames, so its brightest alpha is kept while stepping. Once another
    // scene is active the level and its theme are gone, and the search has to stop before it reads
    // the theme pointer again.
    StepUntil([&] {
        if (Platform::SceneLoader::ActiveBuildIndex() != 2) return true;
        brightest = std::max(brightest, theme->m_imageBlur->color.a);
        return brightest > 0.9f;
    }, 300);
    EXPECT_GT(brightest, 0.9f);
    // rfind with position 0 matches at the start alone. The number after "flash_" depends on the
    // variant of the moment and is left open.
    EXPECT_EQ(theme->m_imageBlur->spriteName.rfind("Theme/Forest/flash_", 0), 0u);
}

TEST_F(ThemedLevelTest, FeverLightsTheRoadAndTheResetPutsItOut) {
    // The first note is 20 s away, so play itself neither starts nor ends a fever during the test.
    OpenThemed(EvenNotes(4, 20.0f, 1.0f), "Volcano");
    auto* lights = FindInTheme<VfxLightRoadManager>(*theme);
    ASSERT_NE(lights, nullptr);
    ASSERT_FALSE(theme->EffectLight.empty());
    EXPECT_EQ(theme->EffectLight.front(), parts.ferverTimeManager) << "the fever display comes first";
    ASSERT_FALSE(parts.ferverTimeManager->m_listEffectForFerverTime.empty());
    theme->StartLightEffect();
    // ComboState is static and not part of the display, so it is read through the class.
    EXPECT_EQ(VfxLightRoadManager::ComboState, VfxLightRoadManager::FerVerTimeStatus::Enable);
    EXPECT_TRUE(lights->AreLightsShown());
    Platform::ParticleEffect* sparks = parts.ferverTimeManager->m_listEffectForFerverTime.front();
    EXPECT_TRUE(sparks->GetNode().ActiveSelf());
    EXPECT_TRUE(sparks->IsPlaying());
    EXPECT_FLOAT_EQ(sparks->duration, GameManager::Instance().RemoteConfigData().FerverTimeDuration);
    // The way out goes through the fever bar and not through StopLightEffect, so this covers the
    // path from the scoring side to the theme's lights and sparks.
    parts.ferverTimeInUi->ResetFerverBar();
    Step();
    EXPECT_FALSE(sparks->GetNode().ActiveSelf());
    EXPECT_FALSE(lights->AreLightsShown());
}

TEST_F(ThemedLevelTest, RoadLightsListedBeforeTheFeverDisplayStayDark) {
    OpenThemed(EvenNotes(4, 20.0f, 1.0f), "Volcano");
    auto* lights = FindInTheme<VfxLightRoadManager>(*theme);
    ASSERT_NE(lights, nullptr);
    // The list is the theme's own, taken by reference, so the new order is the one
    // StartLightEffect walks through. Erasing and inserting turns fever, other, lights into
    // lights, fever, other.
    auto& list = theme->EffectLight;
    list.erase(std::remove(list.begin(), list.end(), lights), list.end());
    list.insert(list.begin(), lights);
    theme->StartLightEffect();
    // The lights are told of the fever before the fever display has had its turn, and so they
    // don't come on. This is why the test above insists that the fever display stands first.
    EXPECT_FALSE(lights->AreLightsShown());
}

TEST_F(ThemedLevelTest, TheCameraFollowsTheGunWithoutOvershoot) {
    OpenThemed(EvenNotes(4, 20.0f, 1.0f), "Glacier");
    Platform::Node* camera = &Platform::Camera::Main()->GetNode();
    const float start = camera->GetPosition().x;
    // Off by default: the camera stays.
    parts.player->SetPosition({2, parts.player->GetPosition().y, parts.player->GetPosition().z});
    Step(30);
    EXPECT_FLOAT_EQ(camera->GetPosition().x, start);
    EXPECT_FLOAT_EQ(CameraFolow::CurrentXCamera, 0);

    auto& remote = GameManager::Instance().RemoteConfigData();
    remote.IsCameraFolow = true;
    // The camera takes over a share of the gun's way: with the gun at x = 2 and a ratio of 0.5 it
    // would settle 1 to the side of its start.
    const float target = start + 2 * remote.RatioCameraPosition;
    float last = camera->GetPosition().x;
    // Both bounds are checked in each frame, as an overshoot that swings back would not show in
    // the end position. The tiny margins absorb float rounding.
    for (int i = 0; i < 600; ++i) {
        Step();
        const float x = camera->GetPosition().x;
        EXPECT_GE(x, last - 1e-5f) << "frame " << i;
        EXPECT_LE(x, target + 1e-4f) << "frame " << i;
        EXPECT_FLOAT_EQ(CameraFolow::CurrentXCamera, x);
        last = x;
    }
    EXPECT_NEAR(last, target, 0.05f);
    EXPECT_LT(camera->GetLocalEulerAngles().y, 0) << "turned back toward the road's middle ahead";
    // The follow turns the camera sideways and leaves its downward tilt as the scene builder set
    // it.
    EXPECT_FLOAT_EQ(camera->GetLocalEulerAngles().x, LevelSceneBuilder::CameraAngles.x);
    // The settings outlive the level, so the switch is put back by hand. The checks since it was
    // set are EXPECTs, so a failed one still lets the test get here.
    remote.IsCameraFolow = false;
}

TEST_F(ThemedLevelTest, TheBuiltInThemeIsTheDefaultAndThePoolNamesComeBack) {
    // Copied before the theme opens, because a theme writes the names of its own pool pieces over
    // these statics.
    const std::string box = TovikConfig::BoxName, gate = TovikConfig::ColorBoundary;
    OpenThemed(EvenNotes(2, 5.0f, 1.0f), "Sunset");
    EXPECT_NE(TovikConfig::ColorBoundary, gate);
    // Ending the scene is what gives the names back. Otherwise the next level would ask the pool
    // for pieces of a theme that is no longer loaded.
    Platform::SceneLoader::Shutdown();
    EXPECT_EQ(TovikConfig::BoxName, box);
    EXPECT_EQ(TovikConfig::ColorBoundary, gate);
}

// Damaged packages: a copy of a good package in a resource folder of its own, spoilt one way.
struct DamageCase {
    // Serves as the package folder's name, the theme asked for and the test's name alike.
    const char* name;
    // A piece of the log line's reason that tells this damage from the others.
    const char* reasonPart;
};

class DamagedPackageTest : public ThemedLevel, public ::testing::WithParamInterface<DamageCase> {
protected:
    void SetUp() override {
        ThemedLevel::SetUp();
        // The process id keeps test processes that run side by side out of each other's folders.
        // Anything left there under the same id is removed first.
        root = fs::temp_directory_path() / ("quillfen-themes-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Theme");
        const fs::path good = fs::path(QF_SOURCE_DIR) / "resources" / "Theme" / "Sunset";
        // The four spoilt copies are made for each case, whichever one it uses. "Absent" is not
        // among them, so that case finds no folder at all.
        for (const char* name : {"BadJson", "NoPicture", "BadPicture", "NoVariants"})
            fs::copy(good, root / "Theme" / name, fs::copy_options::recursive);
        // Opening the stream empties the copied file, and the temporary closes at the end of the
        // statement, so the text is on disk before the package is read. The JSON breaks off after
        // a comma and can't be parsed.
        std::ofstream(root / "Theme" / "BadJson" / "Theme.json") << "{ \"Name\": \"x\", ";
        fs::remove(root / "Theme" / "NoPicture" / "sky_1.png.bytes");
        std::ofstream(root / "Theme" / "BadPicture" / "ground_2.png.bytes") << "not a picture";
        // Well-formed JSON with boxes, notes, effects and gates filled in and just the variants
        // empty, so that the missing variants are the reason reported.
        std::ofstream(root / "Theme" / "NoVariants" / "Theme.json")
            << R"({"Boxes":["#ff0000","#00ff00","#0000ff"],"ListTypeNotes":[{"Name":"a","instancesToPreload":1},)"
               R"({"Name":"b","instancesToPreload":1}],"ListTypeVfxs":[{"Name":"c","instancesToPreload":1},)"
               R"({"Name":"d","instancesToPreload":1},{"Name":"e","instancesToPreload":1}],"Glow":"glow",)"
               R"("Gate":["gate_0","gate_1","gate_2"],"Displays":[],"Variants":[]})";
        Platform::Resources::SetRoot(root);
    }
    void TearDown() override {
        // The resource root leaves the temporary folder and the level is taken down before the
        // folder is deleted, so nothing looks for files there in between.
        Platform::Resources::SetRoot({});
        ThemedLevel::TearDown();
        fs::remove_all(root);
    }
    fs::path root;
};

TEST_P(DamagedPackageTest, PlaysWithTheDefaultThemeAndLogsOnce) {
    Autoplay();
    OpenThemed(EvenNotes(3, 1.0f, 0.5f), GetParam().name);
    ASSERT_NE(theme, nullptr);
    EXPECT_TRUE(theme->Description.builtInScenery);
    EXPECT_EQ(TovikConfig::ArrayFx.size(), 3u);
    Tap();
    // Waits for a first hit, up to 300 frames, which shows that notes can be shot and scored with
    // the fallback theme.
    StepUntil([] { return MainGameController::Score > 0; }, 300);
    EXPECT_GT(MainGameController::Score, 0) << "the level plays on";
    // Exactly one line, and an ASSERT because the checks below read entry 0. For "Absent" that
    // line has to hold "Theme/Absent" in quotes as well as "missing folder".
    ASSERT_EQ(themeLog.size(), 1u);
    EXPECT_NE(themeLog[0].find(std::string("\"Theme/") + GetParam().name + "\""), std::string::npos) << themeLog[0];
    EXPECT_NE(themeLog[0].find(GetParam().reasonPart), std::string::npos) << themeLog[0];
}

// The last argument names each test after its folder. GoogleTest wants such names unique and made
// of plain letters and digits, which a new case has to respect.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedPackageTest,
                         ::testing::Values(DamageCase{"Absent", "missing folder"}, DamageCase{"BadJson", "bad JSON"},
                                           DamageCase{"NoPicture", "sky_1.png"},
                                           DamageCase{"BadPicture", "damaged picture \"ground_2.png\""},
                                           DamageCase{"NoVariants", "colour variant"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ThemeColourTest, ColoursAreHexWithOptionalAlpha) {
    struct Case {
        const char* text;
        bool ok;
        Platform::Color color;
    };
    // A colour is "#" and six or eight hex digits. Six give alpha 1; in "#00ff0080" the last pair
    // is 0x80 = 128, so alpha is 128 / 255, about 0.5. A missing "#", a wrong length or a letter
    // past f gives no colour.
    const Case cases[] = {
        {"#ff0000", true, {1, 0, 0, 1}},      {"#00ff0080", true, {0, 1, 0, 128 / 255.0f}},
        {"ff0000", false, {}},                {"#ff00", false, {}},
        {"#gg0000", false, {}},               {"#ff0000ff00", false, {}},
    };
    for (const Case& c : cases) {
        const auto parsed = ThemeDescription::ParseColor(c.text);
        EXPECT_EQ(parsed.has_value(), c.ok) << c.text;
        // Guards the reads below: a text that should parse but doesn't has already failed above,
        // and its empty result must not be dereferenced.
        if (parsed && c.ok) {
            EXPECT_FLOAT_EQ(parsed->r, c.color.r) << c.text;
            EXPECT_FLOAT_EQ(parsed->g, c.color.g) << c.text;
            EXPECT_FLOAT_EQ(parsed->a, c.color.a) << c.text;
        }
    }
}

TEST_F(ThemedLevelTest, TheSkyKeepsTheTopOfTheScreenWhenTheWindowChangesSize) {
    // The window settles on its size after the level is built: the sky must follow it.
    Platform::Screen::SetSize(1080, 1920);
    OpenThemed(EvenNotes(4, 3.0f, 1.0f), "NeonCity");
    ASSERT_NE(theme, nullptr);
    ASSERT_NE(theme->m_themeCanvas, nullptr);
    // Goes from tall to wide and back to the first size, so a sky that was laid out just once
    // would fail. Height counts from the bottom: with a SkyShare of 0.6, a 1280 x 720 window would
    // have its sky from 288 to 720.
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1280, 720}, std::pair{1080, 1920}}) {
        Platform::Screen::SetSize(w, h);
        Step();
        int skies = 0;
        const Platform::Node* holder = theme->m_themeCanvas->GetNode().FindChild("Skies");
        ASSERT_NE(holder, nullptr);
        for (const Platform::Node* sky : holder->GetChildren()) {
            const auto* rect = sky->GetComponent<Platform::RectTransform>();
            ASSERT_NE(rect, nullptr);
            ++skies;
            EXPECT_NEAR(rect->GetWorldMin().x, 0, 0.5f) << w << " x " << h;
            EXPECT_NEAR(rect->GetWorldMax().x, w, 0.5f) << w << " x " << h;
            EXPECT_NEAR(rect->GetWorldMin().y, h * (1 - ThemeBuilder::SkyShare), 0.5f) << w << " x " << h;
            EXPECT_NEAR(rect->GetWorldMax().y, h, 0.5f) << w << " x " << h;
        }
        // One sky for each variant, hidden ones included. This also keeps the loop from passing
        // with nothing to check.
        EXPECT_GE(skies, 3);
    }
}

TEST_F(ThemedLevelTest, SpectrumBarsSpreadOverTheMusicAndStayInFrontOfEverySky) {
    OpenThemed(EvenNotes(4, 3.0f, 1.0f), "NeonCity");
    ASSERT_NE(theme, nullptr);
    auto* background = FindInTheme<ChangeBackGroundManager>(*theme);
    ASSERT_NE(background, nullptr);
    Platform::Node& canvas = theme->m_themeCanvas->GetNode();
    Platform::Node* bars = canvas.FindChild("Spectrum");
    ASSERT_NE(bars, nullptr);
    auto* visualizer = bars->GetComponent<MusicSpectrumVisualizer>();
    ASSERT_NE(visualizer, nullptr);
    // A silent spectrum in the analyser's shape, two channels of 512 bins, is fed in by hand. The
    // visualizer can then lay out its bands without any music playing.
    Platform::FftSpectrum quiet;
    quiet.Length = 512;
    quiet.NumChannels = 2;
    quiet.SampleRate = 48000;
    quiet.Spectrum.assign(2, std::vector<float>(512, 0.0f));
    visualizer->AnalysisStep(quiet);
    EXPECT_GT(visualizer->BandBuffer().size(), 1u);
    EXPECT_EQ(visualizer->Bands().Bands(), static_cast<int>(visualizer->BandBuffer().size()))
        << "the theme's bars share the octaves, not the lowest bins";
    // Each colour step brings its sky to the front of the skies, never over the bars.
    for (int step = 1; step <= 3; ++step) {
        background->StartChangeColor(step % 3);
        Step();
        const auto& children = canvas.GetChildren();
        // Gives a child's place in the canvas. Later children are drawn over earlier ones, so the
        // skies' holder must come before the bars.
        const auto at = [&](const char* name) {
            return std::find_if(children.begin(), children.end(), [&](const Platform::Node* n) { return n->GetName() == name; });
        };
        EXPECT_LT(at("Skies"), at("Spectrum")) << "step " << step;
    }
}

// A pooled box wears the glass frame and glint while it is a prop and loses them as a note.
TEST_F(ThemedLevelTest, GlassPropsWearAFrameAndGlintThatNoteBoxesDoNot) {
    OpenThemed(EvenNotes(2, 20.0f, 1.0f), "Glacier");
    // The box is taken from the pool by hand, as the first note is 20 s away, and placed on the
    // road 30 ahead of the player.
    Platform::Node* node = Platform::ObjectPool::Instance().Spawn(TovikConfig::BoxName, {});
    ASSERT_NE(node, nullptr);
    node->SetParent(parts.road, false);
    node->SetPosition({0, parts.player->GetPosition().y, parts.player->GetPosition().z + 30});
    auto* box = node->GetComponent<Box>();
    // Puts the same box to a new use. The layer is set before the box settles into its role, and
    // the note ID after the reset, so that it stands whatever the reset clears. One frame then
    // lets the new look take effect.
    const auto wear = [&](int layer) {
        node->SetLayer(layer);
        box->ResetBoxParamerterToOrigin();
        box->NoteData.NoteID = 1;
        box->SetOriginLayer();
        Step();
    };
    wear(GameLayerConfig::Layer_Prop);
    Platform::Node* frame = node->FindChild("GlassFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->ActiveInHierarchy());
    int edges = 0, glints = 0;
    for (const Platform::Node* piece : frame->GetChildren()) {
        // Each comparison adds 1 or 0, so the two counters sort the pieces by name.
        edges += piece->GetName() == "GlassEdge";
        glints += piece->GetName() == "GlassGlint";
    }
    EXPECT_EQ(edges, 5) << "the face towards the player on three sides, the top's two sides";
    EXPECT_GE(glints, 1);
    const auto* body = node->GetComponent<Platform::MeshRenderer>();
    EXPECT_LT(body->color.a, 0.5f) << "the road shows through the pane";
    // The same node now serves as a note: its frame is hidden but kept for the next time it is a
    // prop, and the body has to be fully opaque again.
    wear(GameLayerConfig::Layer_Main_Box);
    EXPECT_FALSE(frame->ActiveSelf());
    EXPECT_EQ(node->FindChild("GlassFrame"), frame) << "made once per pooled box";
    EXPECT_FLOAT_EQ(body->color.a, 1.0f);
}
