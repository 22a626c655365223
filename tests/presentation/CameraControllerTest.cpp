/*
 * Drives the camera rig through the match states and checks where it ends up. The rig's world z is
 * the building's z less an offset, while the zoom is the camera child's local z, so the two are
 * measured apart. Tests announce state changes or damage a building, then step time. The last test
 * watches the child's rotation to tell a shake from stillness.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "presentation/CameraController.h"
#include "presentation/LevelFixture.h"

using game::Building;
using game::CameraController;
using State = game::MatchManager::MatchState;

namespace {

class CameraControllerTest : public LevelFixture {
protected:
    void SetUp() override {
        // The base SetUp has to come first: it resets the frame loop and creates the managers, and
        // the rig is then added to that fresh scene.
        LevelFixture::SetUp();
        engine::Time::SetTargetFrameRate(60);
        engine::SceneManager::ActiveScene().Construct([this] {
            engine::GameObject* rig = engine::GameObject::Create("Rig");
            engine::GameObject* camera = engine::GameObject::Create("Camera", &rig->transform());
            // The starting z of -5 equals neither zoom value, so a zoom check cannot pass merely
            // because nothing moved.
            camera->transform().SetLocalPosition({0, 10, -5});
            controller = &rig->AddComponent<CameraController>();
            controller->cameraChild = &camera->transform();
            controller->zOffsetFromTarget = 20;
            controller->transitionTime = 1;
            controller->zoom = -30;
            controller->fightZoom = -18;
            controller->fightZOffsetFromTarget = 8;
        });
    }
    float RigZ() const { return controller->transform().Position().z; }
    float Zoom() const { return controller->cameraChild->LocalPosition().z; }
    CameraController* controller = nullptr;
};

TEST_F(CameraControllerTest, LevelStartFramesTheFirstBuildingAtOnce) {
    BuildLevel({{30, 0}, {100, 0}});
    Announce(State::menu, State::phasePreStart);
    // One frame is far less than the 1 s transitionTime, so arriving at 30 - 20 = 10 shows a jump
    // and not a glide.
    engine::FrameLoop::StepFixed(1);
    EXPECT_FLOAT_EQ(RigZ(), 10);
    EXPECT_FLOAT_EQ(Zoom(), -30);
}

TEST_F(CameraControllerTest, FightViewThenDriftTowardTheNextBuilding) {
    std::vector<Building*> buildings = BuildLevel({{30, 0}, {100, 0}});
    Announce(State::menu, State::phasePreStart);
    Announce(State::phaseStarted, State::phasePlayed);
    StepSeconds(3.1f);
    // The fight offset replaces the normal one: 30 - 8 = 22.
    EXPECT_FLOAT_EQ(RigZ(), 22);
    EXPECT_FLOAT_EQ(Zoom(), -18);

    // Starting the drift from 0 makes its end easy to work out: 0.4 * (100 - 20) = 32.
    controller->transform().SetPosition({0, 0, 0});
    buildings[0]->TakeDamage(Building::KillDamage, nullptr);
    ASSERT_EQ(match->matchState, State::phaseEnded) << "the match manager saw the building fall";
    StepSeconds(0.75f);
    EXPECT_GT(RigZ(), 0);
    EXPECT_LT(RigZ(), 32);
    StepSeconds(0.8f);
    EXPECT_NEAR(RigZ(), 32, 1e-4f);  // 40% of the way to 100 - 20
    EXPECT_FLOAT_EQ(Zoom(), -18);    // the drift leaves the zoom alone

    // The match manager prepares the next phase once the upgrade popup's delay has passed.
    StepSeconds(design.upgradesSettings.upgradePopupAppearDelay - 1.55f);
    // The 0.75 s and 0.8 s already stepped are the 1.55 s subtracted from the delay, so the time
    // since the fall equals the delay exactly. A change to either step must change that number
    // too.
    ASSERT_EQ(match->matchState, State::phasePreStart);
    // Slightly longer than transitionTime, so the move to 100 - 20 = 80 has finished.
    StepSeconds(1.1f);
    EXPECT_FLOAT_EQ(RigZ(), 80);
    EXPECT_FLOAT_EQ(Zoom(), -30);
}

TEST_F(CameraControllerTest, NoBuildingLeftLeavesTheRigWhereItIs) {
    std::vector<Building*> buildings = BuildLevel({{30, 0}});
    Announce(State::menu, State::phasePreStart);
    engine::FrameLoop::StepFixed(1);
    buildings[0]->TakeDamage(Building::KillDamage, nullptr);
    // The only building is gone, so none of these states has a target. The rig must keep the 10 it
    // got at level start.
    for (State s : {State::phaseEnded, State::phasePreStart, State::phasePlayed}) {
        Announce(State::phasePlayed, s);
        StepSeconds(3.5f);
        EXPECT_FLOAT_EQ(RigZ(), 10);
        EXPECT_FLOAT_EQ(Zoom(), -30);
    }
}

}  // namespace

// A heavy hit (a quarter of the target's full health or more) shakes the camera briefly and
// leaves it as it was; a light one does nothing.
TEST_F(CameraControllerTest, HeavyHitsShakeTheCameraBrieflyAndLightOnesDoNot) {
    std::vector<Building*> buildings = BuildLevel({{30, 0}});
    Announce(State::menu, State::phasePreStart);
    engine::FrameLoop::StepFixed(1);
    const glm::quat rest = controller->cameraChild->LocalRotation();
    // The angle between the current rotation and the resting one, in radians; 0 when the camera
    // has not turned.
    auto turned = [&] {
        return glm::angle(controller->cameraChild->LocalRotation() * glm::inverse(rest));
    };
    Building& tower = *buildings[0];
    const float full = tower.MaxHealth().CurrentValue();

    tower.TakeDamage(full * 0.1f, nullptr);
    float most = 0;
    // Keeps the largest angle over the frames, since a shake may pass through rest on any single
    // one. Each sample is taken before its step, so the first shows the state before any frame has
    // run.
    for (int f = 0; f < 12; ++f, engine::FrameLoop::StepFixed(1)) most = std::max(most, turned());
    EXPECT_LT(most, 1e-5f);

    // The two hits come to 40% of full health, which leaves the building standing, so no fall
    // moves the camera meanwhile.
    tower.TakeDamage(full * 0.3f, nullptr);
    most = 0;
    for (int f = 0; f < 12; ++f, engine::FrameLoop::StepFixed(1)) most = std::max(most, turned());
    EXPECT_GT(most, glm::radians(0.05f));
    StepSeconds(0.5f);
    EXPECT_LT(turned(), 1e-4f);
}
