/*
 * Plays real fights to check that tapping the speed button doubles game time, and that the choice
 * affects fights only but survives a scene reload. Time is measured by stepping a fixed number of
 * frames and comparing the game clock before and after.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "match/MatchFixture.h"
#include "screens/SpeedButton.h"

namespace game::testing {

namespace {

class SpeedButtonTest : public MatchFixture {
protected:
    // The tap has to come before the base teardown, as Button() looks in the active scene. A
    // single tap is enough only while the speeds are just 1 and 2.
    void TearDown() override {
        // The speed outlives scenes by design; leave it as the other tests expect it.
        if (SpeedButton::Speed() != 1) Button()->OnClick();
        MatchFixture::TearDown();
    }
    // Passing true includes inactive objects, which the checks that the button is hidden depend
    // on.
    static SpeedButton* Button() {
        return engine::SceneManager::ActiveScene().FindObjectOfType<SpeedButton>(true);
    }
    void StartFight() {
        StartLevel(0);
        Do("drag slot 0 cell 2 2");
        Match().PlayPhase();
        Step();
    }
    static double GameSecondsOver(int frames) {
        const double start = engine::Time::GameTime();
        Step(frames);
        return engine::Time::GameTime() - start;
    }
};

TEST_F(SpeedButtonTest, ShownInFightsWhereATapDoublesTheClock) {
    StartLevel(0);
    EXPECT_FALSE(Button()->gameObject().ActiveInHierarchy());  // placing: no button
    Do("drag slot 0 cell 2 2");
    Match().PlayPhase();
    Step();
    ASSERT_TRUE(Button()->gameObject().ActiveInHierarchy());
    EXPECT_EQ(Button()->label->text(), "1x");
    EXPECT_NEAR(GameSecondsOver(60), 1.0, 1e-6);

    Do("click SpeedButton");
    EXPECT_EQ(SpeedButton::Speed(), 2);
    Do("expect speed == 2");
    EXPECT_EQ(Button()->label->text(), "2x");
    EXPECT_NEAR(GameSecondsOver(60), 2.0, 1e-6);

    // The building falls: the fight is over and the clock runs normally again.
    KillBuilding(0);
    EXPECT_FALSE(Button()->gameObject().ActiveInHierarchy());
    EXPECT_NEAR(GameSecondsOver(60), 1.0, 1e-6);
}

TEST_F(SpeedButtonTest, TheChosenSpeedOutlivesASceneReload) {
    StartFight();
    Do("click SpeedButton");
    ASSERT_EQ(SpeedButton::Speed(), 2);

    engine::SceneManager::RegisterScene(0, [this] { BuildGameScene(design, sceneOptions); });
    engine::SceneManager::LoadSceneNow(0);
    Step();
    StartFight();
    EXPECT_EQ(Button()->label->text(), "2x");
    // Thirty frames are half a second at normal speed, so one game second shows the clock really
    // runs doubled, not just the label.
    EXPECT_NEAR(GameSecondsOver(30), 1.0, 1e-6);
}

}  // namespace

}  // namespace game::testing
