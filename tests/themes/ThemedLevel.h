/*
 * Fixture base for tests that need a level with a theme loaded into it. OpenThemed hands the chart
 * and song length to the sound manager, builds the level scene with a LevelLook, then leaves the
 * look, the theme and the parts for the test to reach into. Log lines that begin with "theme:" are
 * gathered along the way.
 */
#pragma once

#include <string>
#include <vector>

#include "level/LevelHarness.h"
#include "platform/engine/Log.h"
#include "scenes/LevelLook.h"
#include "themes/ChangeThemeController.h"
#include "themes/ThemeEffects.h"

namespace QuillfenTest {

// A level built as the window builds it: the level scene with its looks, which load the theme.
class ThemedLevel : public LevelHarness {
protected:
    void SetUp() override {
        LevelHarness::SetUp();
        Quillfen::Platform::Log::SetSink([this](Quillfen::Platform::Log::Level, std::string_view line) {
            if (line.rfind("theme:", 0) == 0) themeLog.emplace_back(line);
        });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture and ForcedTheme is static, so both are cleared
        // before the next test could meet them.
        Quillfen::Platform::Log::SetSink(nullptr);
        Quillfen::Corvala::ChangeThemeController::ForcedTheme.clear();
        LevelHarness::TearDown();
    }

    // The level for the notes in the named theme (empty: the song's choice).
    Parts OpenThemed(const NoteList& notes, const std::string& themeName, float songLength = -1) {
        // Set before the scene loads, because the look picks its theme while the scene comes up.
        Quillfen::Corvala::ChangeThemeController::ForcedTheme = themeName;
        auto& sound = Quillfen::SoundManager::Instance();
        sound.SongDataString = ChartText(notes, 0.1f);
        sound.SoundLength = songLength >= 0 ? songLength
                                            : (notes.empty() ? 2.0f : notes.back().StartTime + 2.0f);
        LoadTestScene(2, [this](Quillfen::Platform::Scene& scene) {
            Quillfen::Corvala::LevelSceneBuilder::Build(scene);
            const auto found = Quillfen::Corvala::LevelSceneBuilder::Find(scene);
            look = scene.CreateNode("LevelLook")->AddComponent<Quillfen::Corvala::LevelLook>();
            look->SetParts({found.road, found.player, scene.FindNode("GunBarrel"), found.gun});
        });
        parts = Quillfen::Corvala::LevelSceneBuilder::Find(*Quillfen::Platform::SceneLoader::ActiveScene());
        theme = look->Theme();
        Step();
        return parts;
    }

    // Both belong to nodes of the scene: they end with it, and the next OpenThemed replaces them.
    Quillfen::Corvala::LevelLook* look = nullptr;
    Quillfen::Corvala::ThemeEffects* theme = nullptr;
    std::vector<std::string> themeLog;
};

}  // namespace QuillfenTest
