/*
 * Tests the screens shown during and after a match on a bare canvas with a match manager, without
 * the full game scene. Most tests build one screen, announce a match state through the manager and
 * step fixed frames to see its animation begin, progress and finish. The design, the retry flag
 * and the frame loop are reached through statics, so the fixture sets them before each test and
 * clears them after it. Positions, scales and alphas are checked at chosen moments of the
 * animations.
 */
#include <gtest/gtest.h>

#include <string>

#include "designdata/GameDesign.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/MatchManager.h"
#include "screens/EndMatchUI.h"
#include "screens/PlayStageButton.h"
#include "screens/UnitCoinsObtained.h"

using engine::GameObject;
using game::MatchManager;
using State = MatchManager::MatchState;

namespace {

class MatchScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::Reset();
        MatchManager::isRetry = false;
        for (int w = 0; w < 2; ++w) {
            game::WorldSO world;
            // World 0 pays 1, 2, 3 and world 1 pays 11, 12, 13. No two levels share a reward, so
            // the number on the popup tells which level was looked up.
            for (int m = 0; m < 3; ++m) world.levels.emplace_back().currencyReward = 10 * w + m + 1;
            design.worlds.push_back(std::move(world));
        }
        // The static holds a plain pointer to this fixture's member, so TearDown must clear it
        // before the design goes away with the fixture.
        game::GameDesign::config = &design;
        engine::SceneManager::ActiveScene().Construct([this] {
            match = &GameObject::Create("Match")->AddComponent<MatchManager>();
            canvas = GameObject::Create("Canvas");
            canvas->AddComponent<engine::RectTransform>();
            canvas->AddComponent<engine::Canvas>();
        });
    }
    void TearDown() override {
        engine::FrameLoop::Reset();
        game::GameDesign::config = nullptr;
        MatchManager::isRetry = false;
    }
    GameObject* UiObject(const char* name, engine::Transform* parent) {
        GameObject* go = GameObject::Create(name, parent);
        go->AddComponent<engine::RectTransform>();
        return go;
    }
    // The match manager moves from one state to the next and announces it.
    void Enter(State from, State to) {
        // Sets the starting state directly, which announces nothing; listeners hear only of the
        // change made by SetMatchState.
        match->matchState = from;
        match->SetMatchState(to);
    }
    static void StepSeconds(float seconds) {
        // There are 60 frames to a second. Adding 0.5 before the cut rounds to the nearest frame,
        // so a product just under a whole number does not lose one; 0.25 s gives 15.
        engine::FrameLoop::StepFixed(static_cast<int>(seconds * 60 + 0.5f));
    }

    game::GameDesignSO design;
    MatchManager* match = nullptr;
    GameObject* canvas = nullptr;
};

TEST_F(MatchScreensTest, EndPopupsShowTheRightPanelAndReward) {
    game::EndMatchUI* end = nullptr;
    GameObject* panel = nullptr;
    engine::SceneManager::ActiveScene().Construct([&] {
        end = &UiObject("End", &canvas->transform())->AddComponent<game::EndMatchUI>();
        end->winPopup = UiObject("Win", &canvas->transform());
        end->rewardText =
            &UiObject("Reward", &end->winPopup->transform())->AddComponent<engine::Text>();
        end->defeatPopup = UiObject("Defeat", &canvas->transform());
        panel = UiObject("Panel", &end->defeatPopup->transform());
    });
    // Both popups were created active, so the component itself has hidden them by now.
    EXPECT_FALSE(end->winPopup->ActiveSelf());
    EXPECT_FALSE(end->defeatPopup->ActiveSelf());

    // The saved progress has moved on; the popup shows the level just played.
    match->currentWorld = 1;
    match->currentMission = 2;
    Enter(State::matchWin, State::matchWinUI);
    EXPECT_TRUE(end->winPopup->ActiveSelf());
    // World 1, mission 2 pays 10 * 1 + 2 + 1 = 13.
    EXPECT_EQ(end->rewardText->text(), "+13");
    EXPECT_FALSE(end->defeatPopup->ActiveSelf());

    Enter(State::phasePlayed, State::matchFailed);
    EXPECT_TRUE(end->defeatPopup->ActiveSelf());
    // The panel starts at scale zero in the frame of the defeat and grows: past half after 0.5 s,
    // at full size by 1.1 s.
    EXPECT_EQ(panel->transform().LocalScale(), glm::vec3(0));
    StepSeconds(0.5f);
    EXPECT_GT(panel->transform().LocalScale().x, 0.5f);
    StepSeconds(0.6f);
    EXPECT_NEAR(panel->transform().LocalScale().x, 1, 1e-4f);
}

// Three stars from 70 % of the army surviving, two from 40 %, one below; a win without a fight
// counts as nobody lost.
TEST_F(MatchScreensTest, WinStarsFollowTheShareThatSurvived) {
    const struct {
        float share;
        int stars;
    } cases[] = {{1, 3}, {0.7f, 3}, {0.69f, 2}, {0.4f, 2}, {0.39f, 1}, {0, 1}};
    // Each bound belongs to the higher rating: 0.7 still earns three stars and 0.69 two, 0.4 two
    // and 0.39 one.
    for (const auto& c : cases) EXPECT_EQ(game::EndMatchUI::StarsFor(c.share), c.stars) << c.share;

    game::EndMatchUI* end = nullptr;
    engine::SceneManager::ActiveScene().Construct([&] {
        end = &UiObject("End", &canvas->transform())->AddComponent<game::EndMatchUI>();
        end->winPopup = UiObject("Win", &canvas->transform());
        end->defeatPopup = UiObject("Defeat", &canvas->transform());
        for (int i = 0; i < 3; ++i)
            end->stars.push_back(
                &UiObject("Star", &end->winPopup->transform())->AddComponent<engine::Image>());
    });
    // -1 stands for no win shown yet, which keeps it apart from a real count of stars.
    EXPECT_EQ(end->StarsShown(), -1);
    // This fixture has no units, so it is the win without a fight, which earns all three stars.
    Enter(State::matchWin, State::matchWinUI);
    EXPECT_EQ(end->StarsShown(), 3);
    for (engine::Image* star : end->stars) EXPECT_EQ(star->color(), end->earnedStarColor);
}

TEST_F(MatchScreensTest, RetryMarksTheRetryAndNextDoesNot) {
    game::EndMatchUI* end = nullptr;
    engine::SceneManager::ActiveScene().Construct(
        [&] { end = &canvas->AddComponent<game::EndMatchUI>(); });
    // Holding the handlers as member pointers lets both buttons go through the same checks.
    struct Case {
        void (game::EndMatchUI::*button)();
        bool retry;
    };
    for (const Case c :
         {Case{&game::EndMatchUI::RetryButton, true}, Case{&game::EndMatchUI::NextButton, false}}) {
        // The flag is static and the first case leaves it true, so without this line the second
        // could not tell whether Next sets it.
        MatchManager::isRetry = false;
        (end->*c.button)();
        EXPECT_EQ(MatchManager::isRetry, c.retry);
        // No frame is stepped here, so the load is still pending and has not replaced the scene
        // that owns the component.
        EXPECT_TRUE(engine::SceneManager::LoadPending());
    }
}

TEST_F(MatchScreensTest, PlayButtonSlidesInAndStartsTheFightOnce) {
    game::PlayStageButton* play = nullptr;
    engine::Button* button = nullptr;
    engine::SceneManager::ActiveScene().Construct([&] {
        GameObject* go = UiObject("PlayButton", &canvas->transform());
        button = &go->AddComponent<engine::Button>();
        play = &go->AddComponent<game::PlayStageButton>();
    });
    // The pivot's x tells where the button is: 0 while it is out of view, 1 once it has slid in,
    // which takes at most a quarter of a second.
    EXPECT_FLOAT_EQ(play->rect->pivot().x, 0);
    match->SetMatchState(State::phaseStarted);
    StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(play->rect->pivot().x, 1);

    int fights = 0;
    // Counts entries into phasePlayed; the comparison adds 1 for that state and 0 for others, so a
    // second start would show as 2.
    engine::Subscription count = MatchManager::OnMatchStateChanged.Subscribe(
        [&](State, State s) { fights += s == State::phasePlayed; });
    play->OnClick();
    play->OnClick();  // a second tap while it slides out
    EXPECT_EQ(fights, 1);
    EXPECT_EQ(match->matchState, State::phasePlayed);
    StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(play->rect->pivot().x, 0);
}

TEST_F(MatchScreensTest, CoinLabelRisesFadesAndGoes) {
    engine::Camera* cam = nullptr;
    game::UnitCoinsObtained* label = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::SceneManager::ActiveScene().Construct([&] {
        GameObject* camera = GameObject::Create("Camera");
        camera->transform().SetPosition({0, 10, -10});
        camera->transform().SetLocalEulerAngles({45, 0, 0});
        cam = &camera->AddComponent<engine::Camera>();
        GameObject* go = UiObject("Coins", &canvas->transform());
        group = &go->AddComponent<engine::CanvasGroup>();
        label = &go->AddComponent<game::UnitCoinsObtained>();
        label->coinsText = &go->AddComponent<engine::Text>();
        label->canvasGroup = group;
    });
    const glm::vec3 unit{2, 0, 3};
    // The same camera projects the point here, so the label is checked against it without fixed
    // pixel values; it sits at the same x and 50 lower in y.
    const glm::vec3 screen = cam->WorldToScreenPoint(unit);
    label->Setup(7, unit, *cam);
    EXPECT_EQ(label->coinsText->text(), "+7");
    EXPECT_NEAR(label->transform().Position().x, screen.x, 1e-3f);
    EXPECT_NEAR(label->transform().Position().y, screen.y - 50, 1e-3f);

    // The reference can be tested after the animation, when a plain pointer could not tell whether
    // the object still exists.
    engine::Ref<GameObject> object(&label->gameObject());
    // The label is still opaque at 0.45 s, partly faded at 0.75 s and inactive by 1.05 s.
    StepSeconds(0.45f);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    StepSeconds(0.3f);
    EXPECT_GT(group->alpha, 0);
    EXPECT_LT(group->alpha, 1);
    StepSeconds(0.3f);
    ASSERT_TRUE(object) << "kept for the next drop";
    EXPECT_FALSE(object->ActiveSelf());

    // Shown again for another drop: whole, from the start.
    object->SetActive(true);
    label->Setup(3, unit, *cam);
    EXPECT_EQ(label->coinsText->text(), "+3");
    // The first run ended faded out, so Setup has to restore the alpha as well as the text, or the
    // label would come back invisible.
    EXPECT_FLOAT_EQ(group->alpha, 1);
    StepSeconds(1.1f);
    EXPECT_FALSE(object->ActiveSelf());
}

}  // namespace
