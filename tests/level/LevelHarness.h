#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "audio/SoundManager.h"
#include "chart/TypeOfData.h"
#include "data/QFGameConfig.h"
#include "data/QFPlayerPrefsDefine.h"
#include "level/Box.h"
#include "level/BoxSpawnerController.h"
#include "platform/engine/InputFeeder.h"
#include "platform/engine/Node.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/storage/PreferenceStore.h"
#include "scenes/LevelSceneBuilder.h"
#include "support/ChartFixtures.h"
#include "support/LevelFixture.h"

namespace QuillfenTest {

// A level scene built as the game builds it, stepped at 1/60 s.
class LevelHarness : public SceneFixture {
protected:
    using Parts = Quillfen::Corvala::LevelSceneBuilder::Parts;
    using NoteList = std::vector<Quillfen::Corvala::TypeOfData::NoteDataModel>;
    static constexpr float Frame = 1.0f / 60.0f;

    void SetUp() override {
        SceneFixture::SetUp();
        Quillfen::SoundManager::EngineSettings.RunMode = Quillfen::Platform::AudioSystem::Mode::Virtual;
        Quillfen::Platform::Random::Seed(11);
        // Not the player's first level: no tutorial unless a test asks for it.
        Quillfen::Platform::PreferenceStore::SetInt(Quillfen::QFPlayerPrefsDefine::FIRST_TIME_PLAY_GAME, 1);
    }

    // Builds the level for the chart; the first frame runs the level start.
    Parts Open(const NoteList& notes, float durationNote = 0.1f, float songLength = -1) {
        auto& sound = Quillfen::SoundManager::Instance();
        sound.SongDataString = ChartText(notes, durationNote);
        sound.SoundLength =
            songLength >= 0
                ? songLength
                : (notes.empty() ? 2.0f : std::max(notes.back().StartTime, notes.back().EndTime) + 2.0f);
        LoadTestScene(2, Quillfen::Corvala::LevelSceneBuilder::Build);
        parts = Quillfen::Corvala::LevelSceneBuilder::Find(*Quillfen::Platform::SceneLoader::ActiveScene());
        Step();
        return parts;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Quillfen::Platform::Runtime::Step(Frame);
    }
    // Steps until the condition holds or the frames run out; returns whether it held.
    template <class F>
    bool StepUntil(F condition, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            Step();
        }
        return condition();
    }
    // Starts play as a first touch does.
    void StartPlay() { Quillfen::EventDispatcher::Instance().PostEvent(std::string_view("StartGame")); }
    // A tap: down in one frame, up in the next.
    void Tap() {
        Quillfen::Platform::InputFeeder::TouchBegan(0, {400, 300});
        Step();
        Quillfen::Platform::InputFeeder::TouchEnded(0, {400, 300});
        Step();
    }
    static void Autoplay() {
        auto& config = Quillfen::QFGameConfig::Instance();
        config.IsDebugMode = true;
        config.DebugConfig.IsAutoPlay = true;
    }
    // Boxes on the road on a layer.
    std::vector<Quillfen::Corvala::Box*> BoxesOnLayer(int layer) const {
        std::vector<Quillfen::Corvala::Box*> found;
        for (Quillfen::Platform::Node* child : parts.road->GetChildren()) {
            auto* box = child->GetComponent<Quillfen::Corvala::Box>();
            if (box != nullptr && child->GetLayer() == layer) found.push_back(box);
        }
        return found;
    }

    Parts parts;
};

// Notes of one kind at regular times from `first`.
inline std::vector<Quillfen::Corvala::TypeOfData::NoteDataModel> EvenNotes(int count, float first, float step,
                                                                           int noteId = 1) {
    std::vector<Quillfen::Corvala::TypeOfData::NoteDataModel> notes;
    for (int i = 0; i < count; ++i) notes.push_back(Note(noteId, first + step * static_cast<float>(i)));
    return notes;
}

}  // namespace QuillfenTest
