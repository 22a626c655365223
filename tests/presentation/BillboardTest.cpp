/*
 * Checks that a billboard keeps facing +Z while no camera exists, then matches the forward
 * direction of a camera created later, and follows it when it turns.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "presentation/Billboard.h"

namespace {

TEST(BillboardTest, FollowsACameraCreatedLaterFromItsFirstFrame) {
    engine::FrameLoop::Reset();
    auto& label = engine::GameObject::Create("Label")->AddComponent<game::Billboard>();
    engine::FrameLoop::StepFixed(2);
    EXPECT_EQ(label.transform().Forward(), glm::vec3(0, 0, 1));

    engine::GameObject* camera = engine::GameObject::Create("Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetLocalEulerAngles({50, 20, 0});
    camera->AddComponent<engine::Camera>();
    // One frame has to be enough here: the label existed first, so it has to pick up the new
    // camera in that camera's first frame.
    engine::FrameLoop::StepFixed(1);
    const glm::vec3 expected = camera->transform().Forward();
    EXPECT_NEAR(glm::distance(label.transform().Forward(), expected), 0, 1e-5f);

    camera->transform().SetLocalEulerAngles({30, -40, 0});
    engine::FrameLoop::StepFixed(1);
    EXPECT_NEAR(glm::distance(label.transform().Forward(), camera->transform().Forward()), 0,
                1e-5f);
    engine::FrameLoop::Reset();
}

}  // namespace
