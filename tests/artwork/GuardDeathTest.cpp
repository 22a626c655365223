// Broken invariants of the procedural art stop the program with their message (BF_ASSERT).
#include <gtest/gtest.h>

#include "BrokenInvariants.h"
#include "artwork/BuildingLooks.h"
#include "engine/EngineTest.h"
#include "engine/core/GameObject.h"

namespace game {
namespace {

using ArtworkDeathTest = engine::EngineTest;

TEST_F(ArtworkDeathTest, EveryGuardStopsWithItsMessage) {
    ExpectEachStops({
        {"a building model with no building above it",
         [] {
             BuildBuildingModel(*engine::GameObject::Create("Graphics"), {4, 5, 4});
         },
         "the model lies under its building"},
    });
}

}  // namespace
}  // namespace game
