/*
 * Measures, in world space, whether a health bar clears the body of its unit and turns with the
 * camera. The fixture adds a tilted main camera to the combat scene. The test then spawns a unit
 * of each level, lets its growth finish, wounds it so that the bar appears, and compares the bar
 * with the highest vertex of the body. Growth has to end before measuring, since the scale moves
 * the top of the body.
 */
#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "CombatFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "units/HealthBar.h"
#include "units/UnitGraphics.h"

namespace {

using game::Faction;

class HealthBarPlacementTest : public CombatTest {
protected:
    engine::Camera* camera = nullptr;

    void SetUp() override {
        CombatTest::SetUp();
        // The game's view: from behind the army, looking down the road.
        engine::GameObject* go = engine::GameObject::Create("Main Camera");
        // The tag marks this camera as the main one, the usual way for other objects to find it
        // without a reference.
        go->SetTag("MainCamera");
        go->transform().SetPosition({0, 28, -25});
        go->transform().SetLocalEulerAngles({52, 0, 0});
        camera = &go->AddComponent<engine::Camera>();
    }
};

// The highest world point of everything drawn of the unit's body.
float TopOfBody(const game::UnitGraphics& graphics) {
    std::vector<engine::MeshRenderer*> renderers;
    // Inactive children are left out, so the hidden bodies of other levels do not raise the
    // result.
    graphics.gameObject().GetComponentsInChildren(renderers);
    // Starts far below any real height so that the first vertex replaces it.
    float top = -1e9f;
    for (const engine::MeshRenderer* r : renderers)
        for (const engine::Vertex& v : r->mesh()->vertices)
            top = std::max(top, r->transform().TransformPoint(v.position).y);
    return top;
}

TEST_F(HealthBarPlacementTest, ShownBarClearsTheGrownBodyAndFacesTheCamera) {
    // The fifth argument of SpawnUnit falls as the level rises: 4, 2, 1. Units stand 4 apart along
    // x.
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        game::Unit& unit =
            SpawnUnit(melee, Faction::Opponent, {4.0f * level, 0, 0}, level, 1 << (2 - level));
        unit.transform().SetLocalEulerAngles({0, 180, 0});  // a guard facing the player's side
        Step(0.4f);                                         // past the growth with the level
        auto& bar = *unit.GetComponentInChildren<game::HealthBar>();
        // The bar stays hidden until health changes, so one point of damage brings it up.
        unit.TakeDamage(1, nullptr);
        StepFrames();
        ASSERT_TRUE(bar.IsVisible());

        // The bar's position is its centre; half its height gives the lower edge.
        const float halfThickness = bar.GetComponent<engine::RectTransform>()->sizeDelta().y * 0.5f;
        EXPECT_GT(bar.transform().Position().y - halfThickness, TopOfBody(*unit.Graphics()))
            << "the bar's lower edge stays above the head and helmet";
        // Equal forward vectors mean the bar lies parallel to the view plane. It does not point at
        // the camera's position, so bars at different places share one orientation.
        EXPECT_NEAR(glm::distance(bar.transform().Forward(), camera->transform().Forward()), 0,
                    1e-4f)
            << "turned to the camera whichever way the unit faces";
    }
}

}  // namespace
