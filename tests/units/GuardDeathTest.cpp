// Broken invariants of the fighting entities stop the program with their message (BF_ASSERT),
// one row each: stats need the published design and a card, poses are named once each.
#include <gtest/gtest.h>

#include "BrokenInvariants.h"
#include "designdata/GameDesign.h"
#include "engine/EngineTest.h"
#include "engine/core/GameObject.h"
#include "units/Damageable.h"
#include "units/RegisterPoses.h"

namespace game {
namespace {

class UnitsDeathTest : public engine::EngineTest {
protected:
    // The design is a static pointer shared by the whole program, so it is cleared here lest a
    // later test start with this one's record.
    void TearDown() override {
        GameDesign::config = nullptr;
        EngineTest::TearDown();
    }
};

// Publishes the design before adding the component, because the component wakes as it is added.
// With a null design the guard therefore stops inside AddComponent and no reference is returned.
Damageable& Woken(const GameDesignSO* design) {
    GameDesign::config = design;
    return engine::GameObject::Create("fighter")->AddComponent<Damageable>();
}

TEST_F(UnitsDeathTest, EveryGuardStopsWithItsMessage) {
    // Static storage lets the lambdas below use both records without capturing them.
    static const GameDesignSO design;
    static const UnitSO card;
    ExpectEachStops({
        {"a fighter woken before the design", [] { Woken(nullptr); },
         "GameDesign must publish its record before any Damageable wakes"},
        {"a fighter without its card", [] { Woken(&design).Initialize(Faction::Player, 0, 1); },
         "a Damageable needs its card data before Initialize"},
        {"a card spread over no unit",
         [] {
             Damageable& fighter = Woken(&design);
             fighter.data = &card;
             // The last argument is the number of units that share the card's strength; zero would
             // leave nothing to divide by.
             fighter.Initialize(Faction::Player, 0, 0);
         },
         "a card's strength is spread over at least one unit"},
        {"a design withdrawn before Initialize",
         [] {
             Damageable& fighter = Woken(&design);
             fighter.data = &card;
             // Withdrawn after the fighter woke, so the wake guard has passed and the one in
             // Initialize is reached.
             GameDesign::config = nullptr;
             fighter.Initialize(Faction::Player, 0, 1);
         },
         "GameDesign must publish its record before Initialize"},
        {"two poses of one name",
         [] {
             auto& poses = engine::GameObject::Create("body")->AddComponent<RegisterPoses>();
             // The poses are filled in after the component was added, so the clash can come to
             // light no earlier than SetPose.
             poses.poses = {{"Idle"}, {"Idle"}};
             poses.SetPose("Idle");
         },
         "two poses share a name"},
        {"an unknown pose",
         [] {
             auto& poses = engine::GameObject::Create("body")->AddComponent<RegisterPoses>();
             poses.poses = {{"Idle"}};
             poses.SetPose("Dance");
         },
         "unknown pose name"},
    });
}

}  // namespace
}  // namespace game
