/*
 * Checks the camera's projection in both directions and the choice of the main camera, using just
 * game objects and the Screen size, with no window or GL context. The frame loop is reset around
 * each test, so Camera::Main sees no cameras left over from another one. Screen size is shared
 * state that the projection depends on, so tests set it before projecting.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace {

using engine::Camera;
using engine::GameObject;
using engine::Screen;

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { engine::FrameLoop::Reset(); }
    void TearDown() override {
        engine::FrameLoop::Reset();
        // The round-trip test leaves the screen at 1280x720; later tests in the same process
        // should find the portrait size again.
        Screen::SetSize(540, 960);
    }
    // The position is set before LookAt, which needs it to work out the direction. The camera
    // belongs to its object, so the reference must not be used after a reset.
    Camera& MakeCamera(glm::vec3 position, glm::vec3 target) {
        GameObject* go = GameObject::Create("Camera");
        go->transform().SetPosition(position);
        go->transform().LookAt(target);
        return go->AddComponent<Camera>();
    }
};

// A world point projected to the screen and cast back lies on the returned ray, for points all
// over the view and at two window shapes.
TEST_F(CameraTest, WorldToScreenAndBackRoundTrips) {
    Camera& cam = MakeCamera({0, 8, -10}, {0, 0, 2});
    cam.fieldOfView = 50;
    const glm::ivec2 sizes[] = {{540, 960}, {1280, 720}};
    const glm::vec3 points[] = {{0, 0, 2}, {3, 1, 5}, {-4, 0, 0}, {1, 2, 12}, {-2, -1, 8}};
    for (glm::ivec2 size : sizes) {
        Screen::SetSize(size.x, size.y);
        for (glm::vec3 p : points) {
            const glm::vec3 s = cam.WorldToScreenPoint(p);
            // Fatal, because a point behind the camera has no meaningful screen position and the
            // ray checks below would mislead.
            ASSERT_GT(s.z, 0) << "in front of the camera";
            const engine::Ray ray = cam.ScreenPointToRay({s.x, s.y});
            const glm::vec3 toPoint = p - ray.origin;
            // With a unit direction, the dot product is the distance along the ray to the point
            // nearest p. If p lies on the ray, that nearest point is p itself.
            const glm::vec3 closest = ray.GetPoint(glm::dot(toPoint, ray.direction));
            EXPECT_NEAR(glm::length(closest - p), 0, 1e-3f) << size.x << "x" << size.y;
            // The depth in s.z picks one point on the ray, so this must return p and not merely
            // something in line with it.
            const glm::vec3 back = cam.ScreenToWorldPoint(s);
            EXPECT_NEAR(glm::length(back - p), 0, 1e-3f);
        }
    }
}

// Screen points run from the top-left corner, y down, in pixels of the screen.
TEST_F(CameraTest, ScreenConventionIsTopLeftYDown) {
    Screen::SetSize(540, 960);
    Camera& cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    const glm::vec3 center = cam.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(center.x, 270, 1e-3f);
    EXPECT_NEAR(center.y, 480, 1e-3f);
    // z is the distance in front of the camera in world units, not a normalised depth: from -10 to
    // 0 is 10.
    EXPECT_NEAR(center.z, 10, 1e-4f);
    const glm::vec3 upRight = cam.WorldToScreenPoint({1, 1, 0});
    EXPECT_GT(upRight.x, center.x);
    EXPECT_LT(upRight.y, center.y);
    EXPECT_LT(cam.WorldToScreenPoint({0, 0, -20}).z, 0) << "behind the camera";

    const engine::Ray ray = cam.ScreenPointToRay({270, 480});
    EXPECT_NEAR(glm::dot(ray.direction, glm::vec3(0, 0, 1)), 1, 1e-5f);
    EXPECT_GT(cam.ScreenPointToRay({270, 0}).direction.y, 0) << "top of the screen looks up";
}

// With no tag the first camera wins. Tagging or deactivating one takes effect at once, without a
// frame step in between.
TEST_F(CameraTest, MainPrefersTheTaggedCameraAndForgetsDisabledOnes) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& first = MakeCamera({0, 0, 0}, {0, 0, 1});
    Camera& tagged = MakeCamera({0, 0, 0}, {0, 0, 1});
    EXPECT_EQ(Camera::Main(), &first);
    tagged.gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &tagged);
    tagged.gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), &first);
}

}  // namespace
