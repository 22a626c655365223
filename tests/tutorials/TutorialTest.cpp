// The pointer hand's gestures and the match tutorial's lessons, in the real game scene.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "match/MatchFixture.h"
#include "tutorials/TutorialManager.h"
#include "tutorials/VirtualHand.h"

namespace game::testing {
namespace {

// Runs a hand gesture as a tutorial would: inside a routine of its own component.
class GestureRunner : public engine::Component {
public:
    // Awaits Press to its end before it starts Release, and sets `done` after both, so a test can
    // tell a finished gesture from one that is still running or was stopped.
    engine::Routine PressThenRelease(VirtualHand* hand) {
        co_await hand->Press();
        co_await hand->Release(0);
        done = true;
    }
    engine::Routine Drag(VirtualHand* hand, glm::vec2 from, glm::vec2 to, float time) {
        co_await hand->DragFromTo(from, to, time);
        done = true;
    }
    bool done = false;
};

class TutorialTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        // SetUp can run more than once in a test, as the merge lesson's cases do, and texts left
        // from the last case would make Shown answer for the wrong match.
        texts.clear();
        texts_ = TutorialManager::onTutorialTextChange.Subscribe(
            [this](const std::string& text) { texts.push_back(text); });
    }

    static VirtualHand& Hand() { return *VirtualHand::instance; }
    static GestureRunner& Runner() {
        return engine::GameObject::Create("Runner")->AddComponent<GestureRunner>();
    }
    // Gives null when the scene holds no manager, which TutorialOffTest checks for. The other
    // tests use the result without a check.
    static TutorialManager* Manager() {
        return engine::SceneManager::ActiveScene().FindObjectOfType<TutorialManager>(true);
    }
    // The last text raised. An empty result means either that no text was raised yet or that the
    // last one was cleared.
    std::string Text() const { return texts.empty() ? "" : texts.back(); }
    // Searches every text raised since SetUp, so a lesson that came and was cleared again still
    // counts. That makes a false answer stronger than comparing Text().
    bool Shown(const std::string& text) const {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    static bool TapShown() {
        return Hand().tap->gameObject().GetComponent<engine::Image>()->Enabled();
    }
    static float HandScale() { return Hand().hand->transform().LocalScale().x; }

    // A point on the battlefield that no button or card covers.
    static constexpr glm::vec2 kField{270, 330};

    std::vector<std::string> texts;

private:
    engine::Subscription texts_;
};

TEST_F(TutorialTest, ReleaseRightAfterPressLeavesTheHandAtFullSizeWithTheRingHidden) {
    GestureRunner& runner = Runner();
    Hand().Show();
    runner.StartRoutine(runner.PressThenRelease(&Hand()));
    // 0.3 s falls inside the 0.5 s press, so the ring is visible and the hand already shrunk.
    Wait(0.3f);
    EXPECT_TRUE(TapShown());
    EXPECT_LT(HandScale(), 0.95f);
    // 1.3 s in all, past the press (0.5 s) and the release (0.3 s).
    Wait(1.0f);
    ASSERT_TRUE(runner.done);
    EXPECT_FLOAT_EQ(HandScale(), 1);
    EXPECT_FALSE(TapShown());
    EXPECT_TRUE(Hand().Shown());
}

TEST_F(TutorialTest, DragPressesTravelsAndReleasesAndHideStopsItWhereItIs) {
    GestureRunner& first = Runner();
    Hand().Show();
    const engine::RoutineHandle gesture =
        first.StartRoutine(first.Drag(&Hand(), {100, 800}, {400, 300}, 1));
    Step();
    EXPECT_EQ(Hand().Position(), glm::vec2(100, 800));
    Wait(1.0f);  // half-way through the travel
    const glm::vec2 mid = Hand().Position();
    // The press takes 0.5 s of the wait, which leaves half of the 1 s travel: around x = 250
    // between 100 and 400. The wide bounds don't tie the test to an exact pace.
    EXPECT_GT(mid.x, 150);
    EXPECT_LT(mid.x, 350);

    // Stopped mid-gesture: nothing moves any more, hand and ring are hidden.
    first.StopRoutine(gesture);
    Hand().Hide();
    Wait(0.5f);
    EXPECT_EQ(Hand().Position(), mid);
    EXPECT_FALSE(Hand().Shown());
    EXPECT_FALSE(TapShown());

    // A new drag starts cleanly from its own start and ends where it should, in press (0.5 s)
    // + travel + release (0.3 s).
    GestureRunner& second = Runner();
    Hand().Show();
    second.StartRoutine(second.Drag(&Hand(), {50, 50}, {200, 600}, 0.5f));
    Step();
    EXPECT_EQ(Hand().Position(), glm::vec2(50, 50));
    // The whole gesture takes 0.5 + 0.5 + 0.3 = 1.3 s, so it is still running after 1.2 s and over
    // after 1.4 s.
    Wait(1.2f);
    EXPECT_FALSE(second.done);
    Wait(0.2f);
    EXPECT_TRUE(second.done);
    EXPECT_EQ(Hand().Position(), glm::vec2(200, 600));
    EXPECT_FLOAT_EQ(HandScale(), 1);
}

TEST_F(TutorialTest, TheDragLessonComesOneSecondAfterLessonsBecomePossible) {
    StartLevel(0);
    // Lessons become possible about 2 s into the level and this one comes 1 s later, at 3 s. The
    // two waits look just before and just after that, at 2.9 s and 3.2 s.
    Wait(2.9f);
    EXPECT_FALSE(Shown("Drag units!"));
    EXPECT_FALSE(Hand().Shown());
    Wait(0.3f);
    EXPECT_EQ(Text(), "Drag units!");
    EXPECT_TRUE(Hand().Shown());
    // The hand starts on the slot bar and heads for the grid's second cell.
    Wait(1.0f);
    // Nearer to the cell than the slot is means that the hand has left the slot towards the cell,
    // wherever it is on its way.
    EXPECT_LT(glm::distance(Hand().Position(), CellOnScreen(1, 1)),
              glm::distance(SlotOnScreen(1), CellOnScreen(1, 1)));

    // A group on the grid ends the lesson for good.
    Place(knight, 0, 2, 0);
    Step();
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(Hand().Shown());
    EXPECT_TRUE(Manager()->noUnitsTutorialCompleted);
}

TEST_F(TutorialTest, ACardPlacedSoonAfterLessonsBecomePossibleMeansNoDragLesson) {
    StartLevel(0);
    // Half a second after lessons become possible and half a second before the drag lesson would
    // come.
    Wait(2.5f);
    Do("drag slot 0 cell 1 1");
    Wait(5);
    EXPECT_FALSE(Shown("Drag units!"));
}

TEST_F(TutorialTest, AHeldPointerKeepsLessonsAwayAndReleaseBringsThemBackInTheSameFrame) {
    StartLevel(0);
    Wait(3.5f);
    ASSERT_EQ(Text(), "Drag units!");
    Player().Press(kField);
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(Hand().Shown());
    Wait(3);
    EXPECT_EQ(Text(), "");
    // Nothing waits between the release and the check, so the text has to be back by the time the
    // call returns, without another second's delay.
    Player().ReleaseAt(kField);
    EXPECT_EQ(Text(), "Drag units!");
}

TEST_F(TutorialTest, TheMergeLessonWaitsForTwoGroupsOfOneCardAndLevel) {
    struct Case {
        const char* name;
        int secondLevel;
        bool lesson;
    };
    // The second case differs only in the level of the second group, so the level alone decides
    // whether the lesson comes.
    for (const Case& c : {Case{"same level", 0, true}, Case{"different levels", 1, false}}) {
        SCOPED_TRACE(c.name);
        // Each case needs a new match. The framework has already run SetUp once, so even the first
        // case tears down before it builds, and the design is emptied in between because SetUp
        // works from it.
        TearDown();
        design = {};
        SetUp();
        StartLevel(0);
        Place(knight, 0, 0, 0);
        Place(knight, c.secondLevel, 3, 0);
        // The 2 s until lessons are possible plus 3 s for this lesson make 5 s. The checks fall at
        // 4.9 s and 5.2 s.
        Wait(2 + 2.9f);
        EXPECT_FALSE(Shown("Merge units!"));
        Wait(0.3f);
        EXPECT_EQ(Shown("Merge units!"), c.lesson);
        EXPECT_EQ(Hand().Shown(), c.lesson);
    }
}

TEST_F(TutorialTest, AMergeBeforeTheLessonPreventsItForTheMatch) {
    StartLevel(0);
    Do("drag slot 0 cell 1 1");
    Do("drag slot 0 cell 1 1");  // onto the identical group: a merge
    Wait(1.5f);
    // Two identical groups stand on the grid again and would qualify for the lesson. The 8 s wait
    // is long enough for it to come, so only the earlier merge keeps it away.
    Do("drag slot 0 cell 2 1");
    Do("drag slot 0 cell 3 1");
    Wait(8);
    EXPECT_TRUE(Manager()->mergeTutorialCompleted);
    EXPECT_FALSE(Shown("Merge units!"));
}

TEST_F(TutorialTest, TheFightHidesTheLesson) {
    StartLevel(0);
    Do("drag slot 0 cell 0 1");
    Do("drag slot 0 cell 3 1");
    Wait(5);
    ASSERT_EQ(Text(), "Merge units!");
    Match().PlayPhase();
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(Hand().Shown());
    // Longer than the lesson's own delay, so a lesson that merely started its wait again would be
    // caught.
    Wait(3);
    EXPECT_EQ(Text(), "");
}

class TutorialOffTest : public TutorialTest {
protected:
    void SetUp() override {
        // Has to come before the base SetUp, which builds the scene from the design.
        design.tutorial = false;
        TutorialTest::SetUp();
    }
};

TEST_F(TutorialOffTest, NoTextAndNoHandEverShow) {
    StartLevel(0);
    Place(knight, 0, 0, 0);
    Place(knight, 0, 1, 0);
    Wait(8);
    EXPECT_EQ(Manager(), nullptr);
    // Empty texts may still be raised, as they only clear the display. Any other text fails.
    for (const std::string& text : texts) EXPECT_EQ(text, "");
    EXPECT_FALSE(Hand().Shown());
}

}  // namespace
}  // namespace game::testing
