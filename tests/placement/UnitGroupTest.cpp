/*
 * Follows unit groups from spawning through merging, fighting and losses to their return for the
 * next phase. Groups are either put on a cell with Place or made with SpawnUnits, which needs a
 * separate Add before the army lists them. Units and groups vanish during these tests, so they are
 * watched through Ref, which reads as empty once its object is gone. Counts and refs are mostly
 * read after a Step or Wait, because removal takes effect as frames run.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/geometric.hpp>

#include "match/MatchFixture.h"
#include "units/states/IdleState.h"
#include "units/states/WaitState.h"

namespace game::testing {
namespace {

class UnitGroupTest : public MatchFixture {
protected:
    // Level index 1 has more than one building, so a phase can end and the survivors return
    // without the match being won.
    void SetUp() override {
        MatchFixture::SetUp();
        StartLevel(1);
    }
};

TEST_F(UnitGroupTest, MergeRefusals) {
    struct Case {
        const UnitSO* a;
        int levelA;
        const UnitSO* b;
        int levelB;
        bool merges;
    };
    // Both groups need the same card and the same level. Levels start at 0 and 2 is the highest,
    // so two groups of level 2 have nothing to merge into.
    const Case cases[] = {{&knight, 0, &knight, 0, true},
                          {&knight, 1, &knight, 1, true},
                          {&knight, 2, &knight, 2, false},
                          {&knight, 0, &knight, 1, false},
                          {&knight, 0, &archer, 0, false}};
    for (const Case& c : cases) {
        UnitGroup* a = Units().SpawnUnits(*c.a, c.levelA);
        UnitGroup* b = Units().SpawnUnits(*c.b, c.levelB);
        EXPECT_EQ(Units().CanMerge({a, b}), c.merges)
            << c.a->id << c.levelA << " + " << c.b->id << c.levelB;
        // These groups were never added to the army or given a cell, so the test removes them
        // itself before the next case.
        engine::Destroy(&a->gameObject());
        engine::Destroy(&b->gameObject());
    }
}

TEST_F(UnitGroupTest, MergeMovesOneBatchPerUnitThenReplacesBothGroups) {
    UnitGroup* target = Place(knight, 0, 2, 1);
    UnitGroup* dragged = Units().SpawnUnits(knight, 0);
    Units().Add(*dragged);
    Step(15);  // both groups at rest
    Grid::GridCell& cell = TheGrid().Cell(2, 1);
    // The refs are copied up front, so the units can still be followed while the merge is working
    // on their group.
    std::vector<engine::Ref<Unit>> flying(dragged->Units().begin(), dragged->Units().end());
    std::vector<glm::vec3> goals;
    // A flying unit aims for its own formation place around the centre of the target cell, not for
    // the centre itself.
    for (const auto& u : flying) goals.push_back(cell.Pos() + u->transform().LocalPosition());
    auto offGoal = [&](int k) {
        const glm::vec3 p = flying[static_cast<std::size_t>(k)]->transform().Position();
        // Height is left out, so the distance measures progress along the ground alone.
        return glm::distance(glm::vec2(p.x, p.z), glm::vec2(goals[k].x, goals[k].z));
    };
    engine::Ref<UnitGroup> oldTarget(target), oldDragged(dragged);
    int merges = 0;
    auto sub = UnitGroup::onMerge.Subscribe([&] { ++merges; });

    Units().Merge({dragged, target}, cell);
    EXPECT_EQ(merges, 1);
    // Remembered to show that the third unit has not moved at all by 0.55 s, when the second is
    // nearly there.
    const float start2 = offGoal(2);
    Wait(0.3f);
    EXPECT_LT(offGoal(0), 0.05f) << "batch 0 lands at 0.3 s";
    Wait(0.25f);  // 0.55 s
    EXPECT_FLOAT_EQ(offGoal(2), start2) << "batch 2 waits for batch 1";
    EXPECT_LT(offGoal(1), 0.2f);
    Wait(0.3f);  // 0.85 s
    EXPECT_GT(offGoal(2), 0.001f);
    EXPECT_EQ(cell.unitGroup.Get(), target) << "the cell keeps its group while the units fly";
    Wait(0.1f);  // 0.95 s: the sequence (0.91 s) has completed, the merged group is spawned
    // One more frame lets the replaced groups disappear before the refs and counts are read.
    Step();
    UnitGroup* merged = cell.unitGroup.Get();
    ASSERT_NE(merged, nullptr);
    EXPECT_NE(merged, target);
    EXPECT_EQ(merged->Level(), 1);
    EXPECT_EQ(merged->Data(), &knight);
    EXPECT_FALSE(oldTarget);
    EXPECT_FALSE(oldDragged);
    // Two groups of three became one group of three at a higher level, not a group of six.
    EXPECT_EQ(Units().Units().UnitCount(), 3);
    EXPECT_EQ(Units().Units().GetUnitGroups().size(), 1u);
}

TEST_F(UnitGroupTest, UnitsDyingOneByOneLowerTheCountAndTheLastTakesTheGroup) {
    UnitGroup* group = Place(knight, 0, 0, 0);
    engine::Ref<UnitGroup> ref(group);
    std::vector<int> reported;
    auto sub = UnitManager::OnUnitRemoved.Subscribe([&](int left) { reported.push_back(left); });
    // A copy of the list, so the indices stay valid while the group loses its units.
    const auto units = group->Units();
    for (int k = 0; k < 3; ++k) {
        engine::Destroy(&units[static_cast<std::size_t>(k)]->gameObject());
        Step();
        EXPECT_EQ(Units().Units().UnitCount(), 2 - k);
        EXPECT_EQ(static_cast<bool>(ref), k < 2) << "after death " << k + 1;
    }
    // More than three reports are accepted, so only the first two and the final zero are pinned
    // down.
    ASSERT_GE(reported.size(), 3u);
    EXPECT_EQ(reported[0], 2);
    EXPECT_EQ(reported[1], 1);
    EXPECT_EQ(reported.back(), 0);
}

TEST_F(UnitGroupTest, GroupsAreListedByCardThenLevel) {
    // Added as knight 1, archer 0, knight 0, so neither the order of spawning nor that of adding
    // gives the expected list.
    UnitGroup* a1 = Units().SpawnUnits(knight, 1);
    UnitGroup* b0 = Units().SpawnUnits(archer, 0);
    UnitGroup* a0 = Units().SpawnUnits(knight, 0);
    for (UnitGroup* g : {a1, b0, a0}) Units().Add(*g);
    const auto groups = Units().Units().GetUnitGroups();
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].Get(), a0);
    EXPECT_EQ(groups[1].Get(), a1);
    EXPECT_EQ(groups[2].Get(), b0);
    EXPECT_EQ(Units().Units().UnitCount(), 9);
}

TEST_F(UnitGroupTest, SurvivorsComeBackWholeOnRandomFreeCells) {
    UnitGroup* hurt = Place(knight, 0, 0, 0);
    engine::Ref<UnitGroup> oldHurt(hurt), oldWhole(Place(archer, 1, 4, 3));
    const auto hurtUnits = hurt->Units();
    game::Unit& wounded = *oldWhole->Units()[0];
    const glm::vec3 slot = wounded.transform().LocalPosition();  // its place in the formation
    Match().SetMatchState(MatchState::phaseStarted);
    Match().PlayPhase();
    // Destroying the objects removes these two for good, so their group has to be rebuilt; units
    // that die from damage can come back, as the next test shows.
    engine::Destroy(&hurtUnits[0]->gameObject());
    engine::Destroy(&hurtUnits[1]->gameObject());
    Step();
    ASSERT_EQ(Units().Units().UnitCount(), 4);
    // The whole group is only wounded, and its units have walked off their formation.
    wounded.TakeDamage(wounded.CurHealth() * 0.5f, nullptr);
    // Moved well out of formation so that the return to its place is really tested.
    wounded.transform().SetLocalPosition(slot + glm::vec3(3, 0, 5));

    KillBuilding(0);
    Wait(2.1f);
    ASSERT_EQ(Match().matchState, MatchState::phasePreStart);
    Step();

    const auto groups = Units().Units().GetUnitGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(Occupied(), 2);
    for (const auto& g : groups) {
        ASSERT_TRUE(g);
        EXPECT_EQ(g->AliveUnitsCount(), 3);
        for (const auto& u : g->Units()) {
            ASSERT_TRUE(u);
            EXPECT_FLOAT_EQ(u->CurHealth(), u->MaxHealth().CurrentValue());
        }
    }
    // The knights are listed first, so index 1 is the archer group, which keeps its level.
    EXPECT_EQ(groups[1]->Level(), 1);
    EXPECT_EQ(Units().Units().UnitCount(), 6);
    EXPECT_FALSE(oldHurt) << "a group that lost units is replaced by a new one";
    // A group whose units all stand comes back as itself, as good as new: nothing is built.
    EXPECT_EQ(groups[1], oldWhole);
    EXPECT_EQ(wounded.transform().LocalPosition(), slot);
    EXPECT_TRUE(wounded.StateMachine().IsIn<game::WaitState>());
}

TEST_F(UnitGroupTest, UnitsFallenInTheFightComeBackInTheirGroupWithoutBuilding) {
    UnitGroup* group = Place(knight, 0, 2, 1);
    const std::vector<engine::Ref<Unit>> units = group->Units();
    ASSERT_EQ(units.size(), 3u);
    // Plain pointers are kept for comparing identity later, because a Ref to a fallen unit reads
    // as empty.
    std::vector<Unit*> built;
    for (const auto& unit : units) built.push_back(unit.Get());
    Match().SetMatchState(MatchState::phaseStarted);
    Match().PlayPhase();
    Step();
    // One unit killed well before the building falls (it has shrunk away), one just before.
    Unit& early = *units[0];
    // Both references are taken while the units stand, since the refs can no longer be followed
    // after a death.
    Unit& late = *units[1];
    early.TakeDamage(early.CurHealth(), nullptr);
    Wait(3.0f);
    EXPECT_FALSE(units[0]) << "to everyone holding a Ref, a fallen unit is gone";
    EXPECT_EQ(Units().Units().UnitCount(), 2);
    // This unit dies with no time to finish its fall before the phase ends, so both stages of
    // dying must be undone.
    late.TakeDamage(late.CurHealth(), nullptr);
    KillBuilding(0);
    Wait(2.1f);
    ASSERT_EQ(Match().matchState, MatchState::phasePreStart);
    Step();

    const auto groups = Units().Units().GetUnitGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0], group) << "the group comes back as itself";
    EXPECT_EQ(group->AliveUnitsCount(), 3);
    EXPECT_EQ(Units().Units().UnitCount(), 3);
    for (const auto& unit : group->Units()) {
        ASSERT_TRUE(unit);
        EXPECT_FLOAT_EQ(unit->CurHealth(), unit->MaxHealth().CurrentValue());
        EXPECT_TRUE(unit->gameObject().ActiveInHierarchy());
        // A fallen unit shrinks away, so coming back has to restore its full size too.
        EXPECT_EQ(unit->transform().LocalScale(), glm::vec3(1));
        EXPECT_TRUE(unit->StateMachine().IsIn<game::WaitState>());
    }
    std::vector<Unit*> back;
    for (const auto& unit : group->Units()) back.push_back(unit.Get());
    // Sorted because a returning unit may take another index in its group; what matters is that
    // the same three objects are there.
    std::sort(built.begin(), built.end());
    std::sort(back.begin(), back.end());
    EXPECT_EQ(back, built) << "the fallen units themselves are back: nothing was built";

    // They fight again like the others: dying takes them off the army once more.
    Match().SetMatchState(MatchState::phaseStarted);
    Match().PlayPhase();
    Step();
    Unit& again = *group->Units()[0];
    again.TakeDamage(again.CurHealth(), nullptr);
    Wait(3.0f);
    EXPECT_EQ(Units().Units().UnitCount(), 2);
    EXPECT_EQ(group->AliveUnitsCount(), 2);
}

TEST_F(UnitGroupTest, FasterGroupKeepsPaceWithItsFrontGroupOnlyWhenClose) {
    UnitGroup* front = Units().SpawnUnits(giant, 0);
    UnitGroup* back = Units().SpawnUnits(knight, 0);
    front->transform().SetPosition({0, 0, 6});
    back->transform().SetPosition({0, 0, 0});
    // The checks below ask a different unit each time, so a speed applied to the first unit alone
    // would fail.
    auto speed = [&](int unit) { return back->Units()[unit]->Agent()->Speed(); };

    back->SetFrontGroup(front);
    // The knights must be the faster group, or the two speeds could not be told apart below.
    ASSERT_GT(back->agentSpeed, back->frontGroupSpeed);
    Step();
    EXPECT_TRUE(back->speedReset) << "6 units behind: its own speed";
    EXPECT_FLOAT_EQ(speed(0), back->agentSpeed);

    // The gap closes from 6 to 4.5, which crosses the distance at which the group slows down.
    back->transform().SetPosition({0, 0, 1.5f});
    Step();
    EXPECT_TRUE(back->speedLimited) << "4.5 units behind: the front group's speed";
    EXPECT_FLOAT_EQ(speed(1), back->frontGroupSpeed);

    // The limit has to be lifted when the front group disappears, or the knights would keep the
    // giants' pace with nobody ahead.
    engine::Destroy(&front->gameObject());
    Step(2);
    EXPECT_FALSE(back->FrontGroup);
    EXPECT_FLOAT_EQ(speed(2), back->agentSpeed);
}

}  // namespace
}  // namespace game::testing
