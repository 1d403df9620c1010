/*
 * Checks when a scene load takes effect and what it does to the old scene, to persistent nodes and
 * to handlers. The fixture registers three builders, each making one root with a recorder, so
 * building and teardown appear in one journal. Between frames LoadScene acts at once; during a
 * frame or inside a lifecycle callback it waits for the frame's end. Async loads report through an
 * AsyncLoad object, which the tests read between steps.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"

using namespace Quillfen::Platform;
using namespace Quillfen::Platform::Testing;

namespace {

class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int index : {0, 1, 2}) {
            // The index is captured by value because the builder runs long after the loop has
            // ended. It also captures the fixture, whose journal it writes to.
            SceneLoader::RegisterBuilder(index, "Scene" + std::to_string(index), [this, index](Scene& scene) {
                journal.push_back("build " + std::to_string(index));
                Node* root = scene.CreateNode("Root" + std::to_string(index));
                root->AddComponent<Recorder>("s" + std::to_string(index), &journal);
            });
        }
    }
    // Recorders write to the fixture's journal while they are torn down, so the scenes must go
    // before the fixture does.
    void TearDown() override { SceneLoader::Shutdown(); }
    // Hands over the entries and leaves the journal empty, so each check sees only what happened
    // since the last call.
    Journal Take() { return std::exchange(journal, {}); }

    Journal journal;
};

TEST_F(SceneLoaderTest, LoadOutsideAFrameHappensAtOnce) {
    // -1 means that no registered scene is active.
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), -1);
    SceneLoader::LoadScene(1);
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), 1);
    EXPECT_EQ(SceneLoader::ActiveScene()->Name(), "Scene1");
    EXPECT_NE(SceneLoader::ActiveScene()->FindNode("Root1"), nullptr);
    // Start is absent because it waits for the first frame, while Awake and OnEnable come during
    // the load.
    EXPECT_EQ(Take(), (Journal{"build 1", "s1.Awake", "s1.OnEnable"}));
    EXPECT_EQ(SceneLoader::SceneName(2), "Scene2");
    EXPECT_EQ(SceneLoader::SceneName(7), std::nullopt);
    EXPECT_EQ(SceneLoader::BuildIndexOf("Scene2"), 2);
}

TEST_F(SceneLoaderTest, LoadDuringAFrameReplacesTheSceneAtItsEnd) {
    SceneLoader::LoadScene(0);
    // This recorder is destroyed with scene 0, so the pointer must not be used after the step
    // below.
    auto* r = SceneLoader::ActiveScene()->FindNode("Root0")->GetComponent<Recorder>();
    r->onUpdate = [](Recorder&) {
        SceneLoader::LoadScene(2);
        SceneLoader::LoadScene(1);  // the last request wins
    };
    r->onLateUpdate = [this](Recorder&) {
        journal.push_back("still " + std::to_string(SceneLoader::ActiveBuildIndex()));
    };
    Take();
    Runtime::Step(kFrame);
    // The old scene is torn down before the new builder runs. The overruled request for scene 2
    // leaves no "build 2" entry.
    EXPECT_EQ(Take(), (Journal{"s0.Start", "s0.Update", "s0.LateUpdate", "still 0", "s0.OnDisable",
                               "s0.OnDestroy", "build 1", "s1.Awake", "s1.OnEnable"}));
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), 1);
    // Scene 1 was built at the end of the previous frame, so its Start comes in this one.
    Runtime::Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"s1.Start", "s1.Update", "s1.LateUpdate"}));
}

TEST_F(SceneLoaderTest, UnknownBuildIndexChangesNothing) {
    SceneLoader::LoadScene(0);
    Scene* before = SceneLoader::ActiveScene();
    SceneLoader::LoadScene(9);
    EXPECT_EQ(SceneLoader::ActiveScene(), before);
    // An unknown index gives a load that is already done and failed, not null, so code polling
    // isDone does not wait for ever.
    AsyncLoad* load = SceneLoader::LoadSceneAsync(9);
    ASSERT_NE(load, nullptr);
    EXPECT_TRUE(load->isDone);
    EXPECT_TRUE(load->failed);
    Runtime::Step(kFrame);
    EXPECT_EQ(SceneLoader::ActiveScene(), before);
}

TEST_F(SceneLoaderTest, PersistentNodesSurviveLoads) {
    SceneLoader::LoadScene(0);
    // The parent decides where the node lives, not the scene it is requested from: under the
    // persistent root it outlasts the active scene.
    Node* singleton = SceneLoader::ActiveScene()->CreateNode("Manager", SceneLoader::PersistentRoot());
    singleton->AddComponent<Recorder>("m", &journal);
    Node* kept = SceneLoader::ActiveScene()->FindNode("Root0");
    // Moves an existing root out of scene 0, so a search of that scene no longer finds it, while
    // the pointer stays valid.
    SceneLoader::MakePersistent(kept);
    EXPECT_EQ(kept->GetScene(), SceneLoader::PersistentRoot()->GetScene());
    EXPECT_EQ(SceneLoader::ActiveScene()->FindNode("Root0"), nullptr);
    Take();

    SceneLoader::LoadScene(1);
    SceneLoader::LoadScene(2);
    EXPECT_EQ(SceneLoader::PersistentRoot()->FindChild("Manager"), singleton);
    EXPECT_EQ(SceneLoader::PersistentRoot()->FindChild("Root0"), kept);
    Runtime::Step(kFrame);
    Journal frame = Take();
    // Looks only for presence, so the test does not depend on the order in which persistent nodes
    // update.
    EXPECT_NE(std::find(frame.begin(), frame.end(), "m.Update"), frame.end());
    EXPECT_NE(std::find(frame.begin(), frame.end(), "s0.Update"), frame.end());
    EXPECT_EQ(std::find(frame.begin(), frame.end(), "m.OnDestroy"), frame.end());

    Node::Destroy(SceneLoader::PersistentRoot());  // refused
    SceneLoader::Shutdown();
    // Shutdown also destroys what loads had spared, together with the active scene 2. The
    // persistent root itself stays usable, but without children.
    Journal shutdown = Take();
    EXPECT_NE(std::find(shutdown.begin(), shutdown.end(), "m.OnDestroy"), shutdown.end());
    EXPECT_NE(std::find(shutdown.begin(), shutdown.end(), "s2.OnDestroy"), shutdown.end());
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), -1);
    EXPECT_TRUE(SceneLoader::PersistentRoot()->GetChildren().empty());
}

TEST_F(SceneLoaderTest, AsyncLoadReportsProgressAndHoldsActivation) {
    SceneLoader::LoadScene(0);
    AsyncLoad* load = SceneLoader::LoadSceneAsync(2);
    // Set before the first step, so the load gets no chance to activate. It then stops at 0.9 with
    // the old scene still active, however many frames pass.
    load->allowSceneActivation = false;
    EXPECT_EQ(load->progress, 0.0f);
    Runtime::Step(kFrame);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    for (int i = 0; i < 5; ++i) Runtime::Step(kFrame);
    EXPECT_FLOAT_EQ(load->progress, 0.9f);
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), 0);

    // With the hold lifted, the next step activates the scene and takes progress from 0.9 to 1.
    load->allowSceneActivation = true;
    Runtime::Step(kFrame);
    EXPECT_TRUE(load->isDone);
    EXPECT_FALSE(load->failed);
    EXPECT_FLOAT_EQ(load->progress, 1.0f);
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), 2);
}

TEST_F(SceneLoaderTest, AsyncLoadWithoutHoldTakesTwoFrames) {
    AsyncLoad* load = SceneLoader::LoadSceneAsync(1);
    // The first step only brings the load forward; the activation falls in the second.
    Runtime::Step(kFrame);
    EXPECT_FALSE(load->isDone);
    Runtime::Step(kFrame);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), 1);
}

TEST_F(SceneLoaderTest, ALaterLoadSupersedesAPendingAsyncLoad) {
    AsyncLoad* load = SceneLoader::LoadSceneAsync(1);
    // This load acts at once and marks the pending one done and failed, so code polling it is
    // released. The two steps afterwards show that scene 1 does not turn up late.
    SceneLoader::LoadScene(2);
    EXPECT_TRUE(load->isDone);
    EXPECT_TRUE(load->failed);
    Runtime::Step(kFrame);
    Runtime::Step(kFrame);
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), 2);
}

TEST_F(SceneLoaderTest, SceneChangedHandlersHearEveryActivation) {
    std::vector<int> seen;
    int id = SceneLoader::AddSceneChangedHandler([&](Scene& scene) { seen.push_back(scene.BuildIndex()); });
    SceneLoader::LoadScene(0);
    AsyncLoad* load = SceneLoader::LoadSceneAsync(1);
    while (!load->isDone) Runtime::Step(kFrame);
    // Removed before the last load, so 2 is missing from the list. The 0 came from a direct load
    // and the 1 from an async one.
    SceneLoader::RemoveSceneChangedHandler(id);
    SceneLoader::LoadScene(2);
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}

TEST_F(SceneLoaderTest, ShutdownInsideAFrameWaitsForItsEnd) {
    SceneLoader::LoadScene(0);
    auto* r = SceneLoader::ActiveScene()->FindNode("Root0")->GetComponent<Recorder>();
    // Update asks for the shutdown, yet LateUpdate still runs on a live scene before the teardown
    // starts.
    r->onUpdate = [](Recorder&) { SceneLoader::Shutdown(); };
    Take();
    Runtime::Step(kFrame);
    EXPECT_EQ(Take(), (Journal{"s0.Start", "s0.Update", "s0.LateUpdate", "s0.OnDisable", "s0.OnDestroy"}));
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), -1);
}

TEST_F(SceneLoaderTest, TeardownCallbacksMayRequestLoads) {
    SceneLoader::LoadScene(0);
    auto* r = SceneLoader::ActiveScene()->FindNode("Root0")->GetComponent<Recorder>();
    // Makes a request while another load is under way. It must neither disturb that load nor be
    // lost.
    r->onDestroy = [](Recorder&) { SceneLoader::LoadScene(2); };
    SceneLoader::LoadScene(1);  // tears scene 0 down, which asks for 2: that waits for the next frame end
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), 1);
    Runtime::Step(kFrame);
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), 2);
}

}  // namespace

namespace {

TEST_F(SceneLoaderTest, LoadFromACallbackBetweenFramesWaitsForTheFrameEnd) {
    // The callback's own node would otherwise be deleted under it.
    SceneLoader::LoadScene(0);
    Node* root = SceneLoader::ActiveScene()->FindNode("Root0");
    auto* r = root->GetComponent<Recorder>();
    // The recorder is used again after the request, which works only because the load is put off
    // and its node still exists.
    r->onDisable = [](Recorder& self) {
        SceneLoader::LoadScene(1);
        self.Note("after load");
    };
    root->SetActive(false);
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), 0);
    Runtime::Step(kFrame);
    EXPECT_EQ(SceneLoader::ActiveBuildIndex(), 1);
}

}  // namespace
