/*
 * Checks the stones and banners that a conquered building sheds, using the real building model.
 * One test follows a whole fall: pieces hidden, thrown, lying on the ground, then sunk and hidden
 * again. The other replays the fall to show that it reuses its pieces, allocates no memory and
 * leaves the shared random sequence untouched. Both depend on the phase times that ConquestDebris
 * publishes, so their steps move with those constants.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "artwork/BuildingLooks.h"
#include "engine/AllocationCounter.h"
#include "engine/core/Random.h"
#include "presentation/ConquestDebris.h"
#include "presentation/LevelFixture.h"

using game::ConquestDebris;

namespace {

class ConquestDebrisTest : public LevelFixture {
protected:
    // The walls stand half of this from the centre, 2 units in x and z, and the landing checks
    // below measure against that.
    static constexpr glm::vec3 kSize{4, 5, 4};

    // A building with the game's model and the debris beside it.
    void BuildKeep() {
        building = BuildLevel({{20, 0}})[0];
        engine::SceneManager::ActiveScene().Construct([&] {
            engine::GameObject* model =
                engine::GameObject::Create("Graphics", &building->transform());
            game::BuildBuildingModel(*model, kSize);
        });
        debris = building->GetComponentInChildren<ConquestDebris>(true);
        ASSERT_NE(debris, nullptr);
        // More than four pieces with two banners leaves at least three stones.
        ASSERT_GT(debris->pieces.size(), 4u);
    }
    static void StepSeconds(float seconds) {
        engine::FrameLoop::StepFixed(static_cast<int>(seconds * 60 + 0.5f));
    }
    // The pointers lead into debris->pieces, so they hold only while that vector is not resized.
    std::vector<const ConquestDebris::Piece*> Banners() const {
        std::vector<const ConquestDebris::Piece*> banners;
        for (const auto& piece : debris->pieces)
            if (piece.banner) banners.push_back(&piece);
        return banners;
    }

    game::Building* building = nullptr;
    ConquestDebris* debris = nullptr;
};

TEST_F(ConquestDebrisTest, AFallingBuildingShedsStonesAndBannersThatSettleAndSinkAway) {
    BuildKeep();
    ASSERT_EQ(Banners().size(), 2u);
    for (const auto& piece : debris->pieces)
        EXPECT_FALSE(piece.transform->gameObject().ActiveInHierarchy());
    EXPECT_FALSE(debris->Enabled()) << "no per-frame work before the fall";

    building->TakeDamage(game::Building::KillDamage, nullptr);
    engine::FrameLoop::StepFixed();
    EXPECT_TRUE(debris->Falling());
    for (const auto* banner : Banners())
        EXPECT_FALSE(banner->part->ActiveSelf()) << "torn off the wall";

    // Until they sink, nothing goes below the ground; the stones land off the walls.
    float lowest = 1e9f;
    const glm::vec3 centre = building->transform().Position();
    // Stops 0.1 s before the sinking starts, so the loop sees the whole flight and the pieces are
    // checked while they still lie on the ground. A piece's rest is its height when lying, so the
    // difference is its clearance.
    for (float t = 0; t < ConquestDebris::SinkStartSeconds - 0.1f; t += 1.0f / 60) {
        engine::FrameLoop::StepFixed();
        for (const auto& piece : debris->pieces)
            lowest = std::min(lowest, piece.transform->LocalPosition().y - piece.rest);
    }
    EXPECT_GE(lowest, -1e-4f);
    int thrownClear = 0;
    for (const auto& piece : debris->pieces) {
        const glm::vec3 at = piece.transform->Position();
        EXPECT_NEAR(piece.transform->LocalPosition().y, piece.rest, 1e-3f) << "lying on the road";
        if (piece.banner) {
            EXPECT_TRUE(piece.part->ActiveSelf()) << "the wall has its banner back";
            // The front wall faces -z: with the centre at z 20, a banner must land below 18.
            EXPECT_LT(at.z, centre.z - kSize.z * 0.5f) << "fell in front of the wall";
        } else {
            const glm::vec2 out{at.x - centre.x, at.z - centre.z};
            // Adds 1 when a stone lies outside the square footprint. An offset of (2.5, 0.3)
            // counts because one axis exceeds 2; (1.9, 1.9) does not.
            thrownClear += std::max(std::abs(out.x), std::abs(out.y)) > kSize.x * 0.5f;
        }
    }
    // Banners count in the total but not in thrownClear, so with 10 pieces at least 6 stones must
    // land clear.
    EXPECT_GT(thrownClear, static_cast<int>(debris->pieces.size()) / 2);

    // Added to the time already stepped, this ends a little past EndSeconds.
    StepSeconds(ConquestDebris::EndSeconds - ConquestDebris::SinkStartSeconds + 0.2f);
    EXPECT_FALSE(debris->Falling());
    EXPECT_FALSE(debris->Enabled());
    for (const auto& piece : debris->pieces) {
        EXPECT_FALSE(piece.transform->gameObject().ActiveInHierarchy());
        // A piece may have no wall part to give back.
        if (piece.part) {
            EXPECT_TRUE(piece.part->ActiveSelf());
        }
    }
}

TEST_F(ConquestDebrisTest, AFallAllocatesNothingAndDrawsNothingFromTheRandomSource) {
    BuildKeep();
    engine::FrameLoop::StepFixed(5);
    engine::Random::InitState(11);
    // Notes the first value that seed 11 gives, then seeds again so the sequence is back at its
    // start.
    const float expected = engine::Random::Value();
    engine::Random::InitState(11);
    auto fall = [&] {
        debris->Fall();
        // Runs just past the end, so one fall is over before the next begins.
        StepSeconds(ConquestDebris::EndSeconds + 0.1f);
    };
    fall();  // the first time its renderers show, the renderers' list grows to hold them
    EXPECT_EQ(AllocationsDuring(fall), 0) << "the same pieces play again";
    EXPECT_FALSE(debris->Falling());
    // A single draw during either fall would make this the second value of the sequence or a later
    // one.
    EXPECT_EQ(engine::Random::Value(), expected);
}

}  // namespace
