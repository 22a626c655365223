#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "match/MatchFixture.h"
#include "screens/SpeedButton.h"

namespace game::testing {

namespace {

class SpeedButtonTest : public MatchFixture {
protected:
    void TearDown() override {
        // The speed outlives scenes by design; leave it as the other tests expect it.
        if (SpeedButton::Speed() != 1) Button()->OnClick();
        MatchFixture::TearDown();
    }
    static SpeedButton* Button() {
        return engine::SceneManager::ActiveScene().FindObjectOfType<SpeedButton>(true);
    }
    static glm::vec2 ButtonOnScreen() {
        const SpeedButton& button = *Button();
        if (auto* canvas = button.GetComponentInParent<engine::Canvas>())
            canvas->UpdateLayout(engine::Screen::Width(), engine::Screen::Height());
        return button.GetComponent<engine::RectTransform>()->GetWorldRect().Center();
    }
    void StartFight() {
        StartLevel(0);
        DragSlotToCell(0, 2, 2);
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
    DragSlotToCell(0, 2, 2);
    Match().PlayPhase();
    Step();
    ASSERT_TRUE(Button()->gameObject().ActiveInHierarchy());
    EXPECT_EQ(Button()->label->text(), "1x");
    EXPECT_NEAR(GameSecondsOver(60), 1.0, 1e-6);

    Press(ButtonOnScreen());
    Release(ButtonOnScreen());
    EXPECT_EQ(SpeedButton::Speed(), 2);
    EXPECT_EQ(Button()->label->text(), "2x");
    EXPECT_NEAR(GameSecondsOver(60), 2.0, 1e-6);

    // The building falls: the fight is over and the clock runs normally again.
    KillBuilding(0);
    EXPECT_FALSE(Button()->gameObject().ActiveInHierarchy());
    EXPECT_NEAR(GameSecondsOver(60), 1.0, 1e-6);
}

TEST_F(SpeedButtonTest, TheChosenSpeedOutlivesASceneReload) {
    StartFight();
    Press(ButtonOnScreen());
    Release(ButtonOnScreen());
    ASSERT_EQ(SpeedButton::Speed(), 2);

    engine::SceneManager::RegisterScene(0,
                                        [this] { BuildGameScene(design, {.startLevel = false}); });
    engine::SceneManager::LoadSceneNow(0);
    Step();
    StartFight();
    EXPECT_EQ(Button()->label->text(), "2x");
    EXPECT_NEAR(GameSecondsOver(30), 1.0, 1e-6);
}

}  // namespace

}  // namespace game::testing
