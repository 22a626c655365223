// Broken invariants of the saved player record stop the program with their message
// (BF_ASSERT), one row each. A record read from disk is repaired before use (Repair), so these
// are bugs in the game, not bad saves.
#include <gtest/gtest.h>

#include "BrokenInvariants.h"
#include "DesignFixture.h"
#include "progress/PlayerSave.h"

namespace game {
namespace {

TEST(ProgressDeathTest, EveryGuardStopsWithItsMessage) {
    ExpectEachStops({
        {"a record made before the design is published", [] { PlayerSave().Init(); },
         "the game design is published before the saved records are created"},
        {"a level won in a design without worlds",
         [] {
             TestDesign test;
             PlayerSave save;
             save.Init();
             test.design.worlds.clear();
             save.NextLevel();
         },
         "a level was won, so the design has worlds"},
        {"a deck slot past the deck",
         [] {
             TestDesign test;
             PlayerSave save;
             save.Init();
             save.GetDeckUnitSave(3);
         },
         "deck slot out of range"},
        {"a deck entry past the collection",
         [] {
             TestDesign test;
             PlayerSave save;
             save.Init();
             save.currentDeckIndexInCollection[0] = 7;
             save.GetDeckUnitSave(0);
         },
         "deck entry outside the collection"},
    });
}

}  // namespace
}  // namespace game
