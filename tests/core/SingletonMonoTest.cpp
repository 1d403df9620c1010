/*
 * Follows one singleton component from its first use, through a scene change, to the shutdown of
 * the platform. Its address, a stored value and a count of Awake calls together show whether it is
 * still the same object.
 */
#include <gtest/gtest.h>

#include "core/SingletonMono.h"
#include "platform/engine/Node.h"
#include "support/LevelFixture.h"

using Quillfen::SingletonMono;
using Quillfen::Platform::SceneLoader;

namespace {

class CounterManager : public SingletonMono<CounterManager> {
public:
    // Static, so the count outlives an instance; the checks for 1 need this test to be the first
    // to create one.
    static inline int Awakes = 0;
    int Value = 0;

protected:
    void Awake() override { ++Awakes; }
};

class SingletonMonoTest : public QuillfenTest::SceneFixture {};

}  // namespace

TEST_F(SingletonMonoTest, CreatedOnFirstUseUnderThePersistentRootAndKeptAcrossScenes) {
    LoadTestScene(1, [](Quillfen::Platform::Scene&) {});
    EXPECT_FALSE(CounterManager::HasInstance());
    CounterManager& manager = CounterManager::Instance();
    // A marker: an instance built anew after the scene change would show 0.
    manager.Value = 7;
    EXPECT_TRUE(CounterManager::HasInstance());
    EXPECT_EQ(&CounterManager::Instance(), &manager);
    EXPECT_EQ(CounterManager::Awakes, 1);
    EXPECT_EQ(manager.GetNode().GetParent(), SceneLoader::PersistentRoot());

    LoadTestScene(2, [](Quillfen::Platform::Scene&) {});
    EXPECT_EQ(&CounterManager::Instance(), &manager);
    EXPECT_EQ(CounterManager::Instance().Value, 7);
    EXPECT_EQ(CounterManager::Awakes, 1);

    SceneLoader::Shutdown();  // the platform going down takes the instance with it
    EXPECT_FALSE(CounterManager::HasInstance());
}
