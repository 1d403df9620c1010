// Keys and coins flying from the road to their counters on the HUD's canvas.
#include <gtest/gtest.h>

#include "scenes/HudFlights.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Screen.h"
#include "support/LevelFixture.h"

using Quillfen::Corvala::HudFlights;
using Quillfen::Platform::Node;
using Quillfen::Platform::Vector2;
using Quillfen::Platform::Vector3;

namespace {

constexpr const char* kTrail = "fx_trail_coin";

class HudFlightsTest : public QuillfenTest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Quillfen::Platform::Screen::SetSize(1080, 1920);
        scene = &LoadTestScene(40, [this](Quillfen::Platform::Scene& s) {
            camera = s.CreateNode("Camera")->AddComponent<Quillfen::Platform::Camera>();
            camera->GetNode().SetPosition({0, 0, -10});
            Node* display = s.CreateNode("Display");
            slot = s.CreateNode("KeySlot", display);
            slot->SetPosition({4, 6, 0});
            key = s.CreateNode("FlyingKey", display);
            key->SetActive(false);
            icon = s.CreateNode("CoinIcon", display);
            icon->SetPosition({-4, 6, 0});
            trail = s.CreateNode(kTrail);
            trail->SetActive(false);
        });
    }
    const std::vector<HudFlights::Flight>& Update() {
        flights.Update(*scene, camera, {{1080, 1920}, {0, 0}, 1}, targets, kTrail);
        return flights.Flights();
    }

    Quillfen::Platform::Scene* scene = nullptr;
    Quillfen::Platform::Camera* camera = nullptr;
    Node *slot = nullptr, *key = nullptr, *icon = nullptr, *trail = nullptr;
    HudFlights::Targets targets{{{845, 233}}, {902, 162}};
    HudFlights flights;
};

}  // namespace

TEST_F(HudFlightsTest, AKeyFliesFromWhereItLeftTheRoadToItsSlotAndLands) {
    EXPECT_TRUE(Update().empty());  // no key on its way
    key->SetActive(true);
    key->SetPosition({0, 0, 0});  // straight ahead of the camera: the middle of the screen
    ASSERT_EQ(Update().size(), 1u);
    EXPECT_NEAR(flights.Flights()[0].at.x, 540, 0.5f);
    EXPECT_NEAR(flights.Flights()[0].at.y, 960, 0.5f);
    EXPECT_TRUE(flights.Flights()[0].key);

    key->SetPosition({2, 3, 0});  // half way to its slot
    ASSERT_EQ(Update().size(), 1u);
    EXPECT_NEAR(flights.Flights()[0].at.x, (540 + 845) / 2.0f, 0.5f);
    EXPECT_NEAR(flights.Flights()[0].at.y, (960 + 233) / 2.0f, 0.5f);

    key->SetPosition(slot->GetPosition());  // landed: the slot shows it
    EXPECT_TRUE(Update().empty());

    // A second key restarts the flight from the road: a new way, seen from its new start.
    key->SetPosition({0, 0, 0});
    ASSERT_EQ(Update().size(), 1u);
    EXPECT_NEAR(flights.Flights()[0].at.y, 960, 0.5f);
}

TEST_F(HudFlightsTest, ACoinTrailFliesToTheCoinCounterUntilItIsBackInThePool) {
    trail->SetActive(true);
    trail->SetPosition({0, 0, 0});
    Update();
    trail->SetPosition({-2, 3, 0});
    ASSERT_EQ(Update().size(), 1u);
    EXPECT_FALSE(flights.Flights()[0].key);
    EXPECT_NEAR(flights.Flights()[0].at.x, (540 + 902) / 2.0f, 0.5f);
    trail->SetActive(false);
    EXPECT_TRUE(Update().empty());
    // Spawned again elsewhere, it starts a new way from there.
    trail->SetActive(true);
    trail->SetPosition({-2, 3, 0});
    const Vector3 seen = camera->WorldToViewportPoint({-2, 3, 0});
    ASSERT_EQ(Update().size(), 1u);
    EXPECT_NEAR(flights.Flights()[0].at.x, seen.x * 1080, 0.5f);
    EXPECT_NEAR(flights.Flights()[0].at.y, (1 - seen.y) * 1920, 0.5f);
}
