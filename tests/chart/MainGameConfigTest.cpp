/*
 * Turns a number of stars into the least distance between two boxes, using a table of star
 * thresholds that a remote JSON table can replace. Each test builds a MainGameConfig from a
 * template and a remote string, parses a star count and reads the outcome from the static
 * TovikConfig::LimitDistanceBetweenTwoBox. That value is shared, so it has to be read before the
 * next parse.
 */
#include <gtest/gtest.h>

#include "chart/MainGameConfig.h"
#include "chart/TovikConfig.h"
#include "data/GameManager.h"
#include "platform/engine/Node.h"
#include "support/LevelFixture.h"

using namespace Quillfen;
using namespace Quillfen::Corvala;

namespace {

class MainGameConfigTest : public QuillfenTest::SceneFixture {
protected:
    // The remote string is stored before the component exists and the template is handed over
    // afterwards; both must be in place before the first parse.
    MainGameConfig* MakeConfig(std::optional<LimitDistanceDataModel> table, const std::string& remote) {
        GameManager::Instance().RemoteConfigData().MG_LimitDistance = remote;
        MainGameConfig* config = nullptr;
        LoadTestScene(2, [&](Platform::Scene& scene) {
            config = scene.CreateNode("config")->AddComponent<MainGameConfig>();
        });
        config->SetTemplateData(std::move(table));
        return config;
    }
};

// The row for 10 stars stands before the row for 5 on purpose, so that the order of the rows
// decides the result.
const LimitDistanceDataModel kTemplate{{{0, 15}, {10, 12}, {5, 14}}};

}  // namespace

TEST_F(MainGameConfigTest, LastMatchingRowWins) {
    struct Case {
        int stars;
        float limit;
    };
    // With 12 stars all three rows match and the last one, for 5 stars, gives 14; the highest
    // threshold would have given 12.
    const Case cases[] = {{0, 15}, {4, 15}, {5, 14}, {9, 14}, {10, 14}, {12, 14}};
    auto* config = MakeConfig(kTemplate, "");
    for (const auto& c : cases) {
        config->ParseTotalStarToTemplateMode(c.stars);
        EXPECT_FLOAT_EQ(TovikConfig::LimitDistanceBetweenTwoBox, c.limit) << c.stars;
    }
    auto* sorted = MakeConfig(LimitDistanceDataModel{{{0, 15}, {5, 14}, {10, 12}}}, "");
    sorted->ParseTotalStarToTemplateMode(12);
    EXPECT_FLOAT_EQ(TovikConfig::LimitDistanceBetweenTwoBox, 12);
}

TEST_F(MainGameConfigTest, RemoteTableReplacesTheTemplateOnce) {
    auto* config = MakeConfig(kTemplate, R"({"ListData":[{"Star":0,"LimitDistance":11}]})");
    config->ParseTotalStarToTemplateMode(12);
    EXPECT_TRUE(config->IsInit());
    EXPECT_FLOAT_EQ(TovikConfig::LimitDistanceBetweenTwoBox, 11);
    // The first parse has already settled the table, so this later remote text must have no
    // effect.
    GameManager::Instance().RemoteConfigData().MG_LimitDistance = R"({"ListData":[{"Star":0,"LimitDistance":9}]})";
    config->ParseTotalStarToTemplateMode(12);
    EXPECT_FLOAT_EQ(TovikConfig::LimitDistanceBetweenTwoBox, 11);
}

TEST_F(MainGameConfigTest, WithoutTemplateOrWithBrokenRemoteTable) {
    auto* none = MakeConfig(std::nullopt, R"({"ListData":[{"Star":0,"LimitDistance":11}]})");
    none->ParseTotalStarToTemplateMode(12);
    // Without a template the remote table is not used either, although it is valid here.
    EXPECT_FALSE(none->IsInit());
    EXPECT_FLOAT_EQ(TovikConfig::LimitDistanceBetweenTwoBox, 15);  // the default distance

    auto* broken = MakeConfig(kTemplate, "{not json");
    broken->ParseTotalStarToTemplateMode(12);
    EXPECT_TRUE(broken->IsInit());
    EXPECT_FLOAT_EQ(TovikConfig::LimitDistanceBetweenTwoBox, 14);  // the template stays
}
