// The formation editor's lesson: the hand drags reserve card 0 onto formation card 0 until the
// first swap, which is saved.
#include <gtest/gtest.h>

#include "screens/MenuFixture.h"
#include "tutorials/MenuTutorialManager.h"
#include "tutorials/VirtualHand.h"

namespace game::testing {
namespace {

class FormationTutorialTest : public MenuFixture {
protected:
    static VirtualHand& Hand() { return *VirtualHand::instance; }
    static glm::vec2 At(const FormationCard* card) {
        const glm::vec3 p = card->transform().Position();
        return {p.x, p.y};
    }
    // Loads the game scene again, as the end of a match does.
    void Reload() {
        engine::SceneManager::RegisterScene(0, [this] { BuildGameScene(design, sceneOptions); });
        engine::SceneManager::LoadScene(0);
        Step(2);
    }
    static MenuTutorialManager* Lesson() {
        return engine::SceneManager::ActiveScene().FindObjectOfType<MenuTutorialManager>(true);
    }
};

TEST_F(FormationTutorialTest, TheHandShowsTheSwapUntilThePointerIsDownAndRestartsAfterRelease) {
    EXPECT_FALSE(Hand().Shown());  // not on the main menu
    OpenEditor(5);
    Step(2);
    ASSERT_TRUE(Hand().Shown());
    EXPECT_EQ(Hand().Position(), At(Editor().deckCards[0]));
    Wait(0.5f + 0.75f);  // the press, then half of the travel
    EXPECT_GT(glm::distance(Hand().Position(), At(Editor().deckCards[0])), 20);

    const glm::vec2 empty{20, 20};
    Player().Press(empty);
    EXPECT_FALSE(Hand().Shown());
    Wait(1);
    EXPECT_FALSE(Hand().Shown());
    Player().ReleaseAt(empty);
    Step(2);  // started the frame after the release, shown a frame later
    EXPECT_TRUE(Hand().Shown());
    EXPECT_EQ(Hand().Position(), At(Editor().deckCards[0]));
}

TEST_F(FormationTutorialTest, AnySwapSavesTheLessonAsDoneAndItNeverComesBack) {
    OpenEditor(4);
    Step(2);
    ASSERT_TRUE(Hand().Shown());
    DragUi("FormationCard2", "ReserveCard0");  // not the pair the hand shows
    EXPECT_TRUE(Save().formationSwapTutorial);
    Wait(1);
    EXPECT_FALSE(Hand().Shown());

    // The next load of the scene reads the saved flag: the lesson stays away.
    Step();  // the save is written at the end of the frame
    Reload();
    OpenEditor(4);
    Wait(2);
    EXPECT_FALSE(Hand().Shown());
    EXPECT_FALSE(Lesson()->gameObject().ActiveSelf());
}

TEST_F(FormationTutorialTest, NoLessonWithAnEmptyReserve) {
    Own(3);
    Click("MenuPlayButton");  // three cards: nothing to choose, the level starts at once
    Wait(1);
    EXPECT_EQ(Match().matchState, MatchState::phasePreStart);
    EXPECT_FALSE(Hand().Shown());
    EXPECT_FALSE(Save().formationSwapTutorial);
}

TEST_F(FormationTutorialTest, StartingALevelHidesTheLessonWithoutSavingItAsDone) {
    OpenEditor(4);
    Step(2);
    ASSERT_TRUE(Hand().Shown());
    Click("InvadeButton");
    EXPECT_FALSE(Hand().Shown());
    EXPECT_FALSE(Save().formationSwapTutorial);
    EXPECT_FALSE(Lesson()->gameObject().ActiveSelf());
}

}  // namespace
}  // namespace game::testing
