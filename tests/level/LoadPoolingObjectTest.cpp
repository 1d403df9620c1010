/*
 * Opens a level, loads a theme's object lists into the pool, and checks that the names the level
 * asks the pool for become the theme's, with the requested copies preloaded. A list with a box but
 * no gate must be refused.
 */
#include "chart/TovikConfig.h"
#include "level/LevelHarness.h"
#include "level/LoadPoolingObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Scene.h"

using namespace QuillfenTest;
using namespace Quillfen::Corvala;
using Quillfen::Platform::Node;

namespace {
class LoadPoolingObjectTest : public LevelHarness {};

TypeObjectPooling Entry(const std::string& name, int preload) {
    // The factory keeps its own copy of the name, because it outlives this call and the reference
    // parameter.
    return {name, [name](Node& parent) { return parent.GetScene()->CreateNode(name, &parent); }, preload};
}
}  // namespace

TEST_F(LoadPoolingObjectTest, AThemesObjectsReplaceThePoolNames) {
    Open(EvenNotes(3, 10.0f, 1.0f));
    auto* loader = parts.road->GetScene()->CreateNode("Loader")->AddComponent<LoadPoolingObject>();
    ASSERT_TRUE(
        loader->LoadTheme({Entry("NeonBox", 5), Entry("NeonGate", 2)}, {Entry("fx_0", 1), Entry("fx_1", 1)}));
    EXPECT_EQ(TovikConfig::BoxName, "NeonBox");
    EXPECT_EQ(TovikConfig::ColorBoundary, "NeonGate");
    EXPECT_EQ(TovikConfig::ArrayFx, (std::vector<std::string>{"fx_0", "fx_1"}));
    auto& pool = Quillfen::Platform::ObjectPool::Instance();
    EXPECT_EQ(pool.FreeCount("NeonBox"), 5u);
    EXPECT_TRUE(pool.IsRegistered("fx_1"));
    // A theme without its gate changes nothing.
    EXPECT_FALSE(loader->LoadTheme({Entry("Other", 1)}, {}));
    // Still the first theme's name: a refused load must not leave the names half switched.
    EXPECT_EQ(TovikConfig::BoxName, "NeonBox");
}
