#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/Scene.h"
#include "platform/engine/SceneLoader.h"

namespace QuillfenTest {

// Loads a scene built by the given function as the active scene, and shuts the platform down
// afterwards so that no component outlives the test.
class SceneFixture : public ::testing::Test {
protected:
    // Every scene of the game starts out empty, so loads between scenes work in tests.
    void SetUp() override;
    void TearDown() override { Quillfen::Platform::SceneLoader::Shutdown(); }

    Quillfen::Platform::Scene& LoadTestScene(int buildIndex, std::function<void(Quillfen::Platform::Scene&)> build);
};

}  // namespace QuillfenTest
