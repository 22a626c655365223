/*
 * Reloads the scene with a second design and checks that the first GameDesign object stays the
 * only one.
 */
#include <gtest/gtest.h>

#include "match/MatchFixture.h"

namespace game::testing {
namespace {

class GameDesignTest : public MatchFixture {};

TEST_F(GameDesignTest, ReloadedSceneKeepsTheFirstDesignAndDropsItsOwnPublisher) {
    const GameDesignSO* first = GameDesign::config;
    ASSERT_EQ(first, &design);
    GameDesignSO other;
    // The worlds are copied so that the scene can be built from `other`, which still differs from
    // `design` by address.
    other.worlds = design.worlds;
    engine::SceneManager::RegisterScene(0, [&other] { BuildGameScene(other, {.menus = false}); });
    engine::SceneManager::LoadScene(0);
    // The requested load happens during these frames.
    Step(2);

    EXPECT_EQ(GameDesign::config, first);
    int publishers = 0;
    for (engine::Transform* root : engine::SceneManager::ActiveScene().Roots())
        if (root->gameObject().GetComponent<GameDesign>()) ++publishers;
    EXPECT_EQ(publishers, 1);
    EXPECT_TRUE(GameDesign::Instance()->gameObject().DontDestroyOnLoad());
}

}  // namespace
}  // namespace game::testing
