/*
 * Checks the star overlay of a unit group in two settings. The first fixture builds one group with
 * a bare overlay by hand and calls the drag and merge methods directly, which isolates visibility
 * and the pulse animation. The second plays in the full match scene with pointer input, where the
 * overlay also stays up over placed groups until the fight. In both, a group's level counts from
 * zero, so level n shows n + 1 stars.
 */
#include <gtest/gtest.h>

#include "designdata/GameDesign.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/MatchFixture.h"
#include "placement/UnitGroup.h"
#include "screens/UnitStarsUI.h"
#include "units/Unit.h"

using engine::GameObject;

namespace {

class UnitStarsUITest : public ::testing::Test {
protected:
    // The global config points into this fixture, so TearDown has to clear it before the next test
    // gets a new fixture. There the frame loop is reset first, while the pointer and the card are
    // still valid.
    void SetUp() override {
        engine::FrameLoop::Reset();
        game::GameDesign::config = &design;
        card.unitName = "Swordsman";
    }
    void TearDown() override {
        engine::FrameLoop::Reset();
        game::GameDesign::config = nullptr;
    }

    // A group of one unit at `level` with the overlay below it.
    void MakeGroup(int level) {
        engine::SceneManager::ActiveScene().Construct([&] {
            GameObject* root = GameObject::Create("Group");
            group = &root->AddComponent<game::UnitGroup>();
            unit = &GameObject::Create("Unit", &root->transform())->AddComponent<game::Unit>();
            unit->data = &card;
            unit->level = level;
            GameObject* canvas = GameObject::Create("Overlay", &root->transform());
            canvas->AddComponent<engine::RectTransform>();
            canvas->AddComponent<engine::Canvas>().SetRenderMode(
                engine::Canvas::RenderMode::WorldSpace);
            GameObject* panel = GameObject::Create("Stars", &canvas->transform());
            panel->AddComponent<engine::RectTransform>();
            stars = &panel->AddComponent<game::UnitStarsUI>();
            // Three stars match the highest level used here, 2; the tests index this list
            // directly, with the star at level + 1 serving as the merge hint.
            for (int i = 0; i < 3; ++i) {
                GameObject* star = GameObject::Create("Star", &panel->transform());
                star->AddComponent<engine::RectTransform>();
                stars->stars.push_back(star);
            }
            GameObject* name = GameObject::Create("Name", &panel->transform());
            name->AddComponent<engine::RectTransform>();
            stars->nameText = &name->AddComponent<engine::Text>();
            GameObject* glow = GameObject::Create("Glow", &panel->transform());
            glow->AddComponent<engine::RectTransform>();
            stars->levelUpImage = &glow->AddComponent<engine::Image>();
        });
        // Runs after Construct has returned, when the unit, the stars and the overlay's references
        // are all in place.
        group->Initialize({unit});
    }
    // Looks at the star's own flag only, so it can be true while the panel above it is hidden.
    bool Shown(int star) const { return stars->stars[star]->ActiveSelf(); }
    // Assumes 60 frames a second. Adding 0.5 rounds to the nearest frame instead of cutting off,
    // so a product just under 18 still gives 18 for 0.3 seconds.
    static void StepSeconds(float seconds) {
        engine::FrameLoop::StepFixed(static_cast<int>(seconds * 60 + 0.5f));
    }

    game::GameDesignSO design;
    game::UnitSO card;
    // These three are null until MakeGroup runs, so each test calls it first.
    game::UnitGroup* group = nullptr;
    game::Unit* unit = nullptr;
    game::UnitStarsUI* stars = nullptr;
};

TEST_F(UnitStarsUITest, ShownOnlyWhileDraggedWithOneStarPerLevel) {
    MakeGroup(1);
    EXPECT_FALSE(stars->gameObject().ActiveSelf());
    group->BeginDrag();
    engine::FrameLoop::StepFixed(1);
    EXPECT_TRUE(stars->gameObject().ActiveSelf());
    EXPECT_TRUE(Shown(0));
    // Level 1 means two stars, indices 0 and 1; the third is left for the merge hint.
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(Shown(2));
    EXPECT_EQ(stars->nameText->text(), "Swordsman");
    EXPECT_FLOAT_EQ(stars->levelUpImage->alpha(), 0);
    group->EndDrag();
    // Hiding takes effect within EndDrag itself, without a frame in between.
    EXPECT_FALSE(stars->gameObject().ActiveSelf());
}

TEST_F(UnitStarsUITest, MergeHintPulsesTheNextStarOnlyForTheDraggedGroup) {
    MakeGroup(1);
    group->BeginDrag();
    engine::FrameLoop::StepFixed(1);

    // The flag tells the dragged group (true) from the one it is held over (false).
    group->TryMergeEnter(false);  // the target group shows nothing
    EXPECT_FALSE(Shown(2));

    group->TryMergeEnter(true);
    EXPECT_TRUE(Shown(2));
    StepSeconds(0.3f);
    // The pulse takes 0.3 seconds each way: after 18 frames the hinted star, the whole panel and
    // the glow are at their peak together, and 18 more bring the star back to zero.
    EXPECT_NEAR(stars->stars[2]->transform().LocalScale().x, 1.4f, 1e-3f);
    EXPECT_NEAR(stars->transform().LocalScale().x, 1.4f, 1e-3f);
    EXPECT_NEAR(stars->levelUpImage->alpha(), 1, 1e-3f);
    StepSeconds(0.3f);  // and back down again: it keeps pulsing
    EXPECT_NEAR(stars->stars[2]->transform().LocalScale().x, 0, 1e-3f);
    EXPECT_TRUE(stars->anim.IsActive());

    // Leaving hides the star and ends the pulse at once, but the panel's scale and the glow ease
    // back, so they are checked 15 frames later.
    group->TryMergeExit(true);
    EXPECT_FALSE(Shown(2));
    EXPECT_FALSE(stars->anim.IsActive());
    StepSeconds(0.25f);
    EXPECT_NEAR(stars->transform().LocalScale().x, 1, 1e-3f);
    EXPECT_NEAR(stars->levelUpImage->alpha(), 0, 1e-3f);
}

// In the game's scene the stars stay over every group on the grid while the army is placed,
// centred and smaller, with the name only while the group is held; they go when the fight starts.
class GroupStarsOnTheGridTest : public game::testing::MatchFixture {
protected:
    // Includes inactive children, because the last checks look up an overlay the fight has already
    // hidden.
    static game::UnitStarsUI& StarsOf(game::UnitGroup& group) {
        return *group.GetComponentInChildren<game::UnitStarsUI>(true);
    }
    // Asks for the whole hierarchy, so the name also counts as hidden when a parent is inactive.
    static bool NameShown(const game::UnitStarsUI& stars) {
        return stars.nameText->gameObject().ActiveInHierarchy();
    }
};

TEST_F(GroupStarsOnTheGridTest, StarsStayOverPlacedGroupsUntilTheFight) {
    StartLevel(1);
    Step(5);
    Match().AddMoney(1000);
    // The third argument pair is the cell and the second the level: a level 0 knight on cell 1 1
    // and a level 2 archer on cell 3 1, the lowest and highest star counts.
    game::UnitGroup* plain = Place(knight, 0, 1, 1);
    game::UnitGroup* merged = Place(archer, 2, 3, 1);
    Step();
    for (game::UnitGroup* group : {plain, merged}) {
        game::UnitStarsUI& stars = StarsOf(*group);
        EXPECT_TRUE(stars.gameObject().ActiveInHierarchy()) << group->Level();
        EXPECT_FALSE(NameShown(stars));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(stars.stars[i]->ActiveSelf(), i <= group->Level()) << group->Level();
        EXPECT_FLOAT_EQ(stars.transform().LocalScale().x, stars.gridScale);
    }
    // Centred: the one star of level 0 and the middle one of level 2 stand over the group.
    auto x = [](game::UnitStarsUI& stars, int i) {
        return stars.stars[i]->GetComponent<engine::RectTransform>()->anchoredPosition().x;
    };
    // With one star the centre is index 0, with three it is index 1.
    EXPECT_FLOAT_EQ(x(StarsOf(*plain), 0), 0);
    EXPECT_FLOAT_EQ(x(StarsOf(*merged), 1), 0);

    // Held: full size with the name, the stars back in their places for the merge hint.
    game::UnitStarsUI& held = StarsOf(*plain);
    Player().Press(CellOnScreen(1, 1));
    Player().MoveInSteps(CellOnScreen(2, 2));
    EXPECT_TRUE(NameShown(held));
    EXPECT_FLOAT_EQ(held.transform().LocalScale().x, 1);
    // Star 0 moves left of the centre again, which leaves room for the others in the full row.
    EXPECT_LT(x(held, 0), 0);
    // The drop leaves the group on the grid, so only the name goes and the stars remain.
    Player().Release();
    EXPECT_FALSE(NameShown(held));
    EXPECT_TRUE(held.gameObject().ActiveInHierarchy());

    Match().PlayPhase();
    Step();
    EXPECT_FALSE(held.gameObject().ActiveInHierarchy()) << "the fight hides them";
    EXPECT_FALSE(StarsOf(*merged).gameObject().ActiveInHierarchy());
}

}  // namespace
