#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "designdata/ContentPaths.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "scene/GameScene.h"
#include "screens/NewCardAnimationUI.h"

namespace game {
namespace {

// The shipped shop prices against the shipped gem rewards, for a player who buys whenever the
// gems allow: the first card comes after the first or second win, and the whole roster is owned
// by the end of the third world by most players (the shop draws at random).
TEST(ShopCurveTest, ShippedPricesMatchTheWorldsRewards) {
    engine::Log::SetQuiet(true);
    SetContentRoot(std::filesystem::path(BANNERFALL_SOURCE_DIR) / "content");
    const GameDesignSO& design = LoadedGameDesign();
    ASSERT_GE(design.worlds.size(), 3u);
    // The shop never draws the last card: it must be one a new player already owns.
    const std::set<const UnitSO*> starting(design.startingDeck.begin(), design.startingDeck.end());
    EXPECT_TRUE(starting.count(design.allCards.back()));

    constexpr int kPlayers = 200;
    int ownAll = 0;
    for (int player = 0; player < kPlayers; ++player) {
        engine::Random::InitState(static_cast<std::uint32_t>(player + 1));
        int gems = design.startingCurrency, purchased = 0, wins = 0, firstPurchaseWin = -1;
        std::set<const UnitSO*> owned = starting;
        for (std::size_t w = 0; w < 3; ++w)
            for (const Level& level : design.worlds[w].levels) {
                gems += level.currencyReward;
                ++wins;
                for (int cost; gems >= (cost = design.CardCost(purchased));) {
                    gems -= cost;
                    owned.insert(NewCardAnimationUI::DrawBoughtCard(design, ++purchased));
                    if (firstPurchaseWin < 0) firstPurchaseWin = wins;
                }
            }
        EXPECT_GE(firstPurchaseWin, 1);
        EXPECT_LE(firstPurchaseWin, 2);
        ownAll += owned.size() == design.allCards.size() ? 1 : 0;
    }
    EXPECT_GE(ownAll, kPlayers * 3 / 4) << ownAll << " of " << kPlayers;
    engine::FrameLoop::Reset();
}

}  // namespace
}  // namespace game
