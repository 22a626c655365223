#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// One level's report from `bannerfall sim` (standard output only).
nlohmann::json Sim(const std::string& level, const std::string& bot, int runs) {
    const std::string command = std::string(BANNERFALL_BINARY) + " sim --level " + level +
                                " --bot " + bot + " --runs " + std::to_string(runs) +
                                " 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
        const int status = pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    }
    const nlohmann::json report = nlohmann::json::parse(out, nullptr, false);
    if (report.is_discarded() || report["levels"].size() != 1) {
        ADD_FAILURE() << command << " printed " << out;
        return {{"winRate", -1}};
    }
    return report["levels"][0];
}

// The tuned difficulty curve (with the upgrade phase on, as the game's content has it), held on a
// few seeds: the first levels of the first two worlds, which a good and a greedy player both win;
// the bosses of the last two worlds, which take placing and merging: the random player seldom
// takes them, the greedy one does not always take the last, a good player does.
TEST(BalanceBandsTest, FirstLevelsAreWonByGoodAndGreedyPlayers) {
    for (const char* level : {"1-1", "2-1"}) {
        EXPECT_GE(Sim(level, "planner", 2)["winRate"], 0.9) << level;
        EXPECT_GE(Sim(level, "greedy", 3)["winRate"], 0.9) << level;
    }
}

TEST(BalanceBandsTest, BossesNeedPlacingAndMerging) {
    EXPECT_LT(Sim("3-5", "greedy", 3)["winRate"], 1.0);
    // The random player wins about three in ten of the second boss's seeds: on three seeds the
    // band sits at its edge, so it is held on twenty.
    EXPECT_LT(Sim("2-5", "random", 20)["winRate"], 0.5);
    EXPECT_LT(Sim("3-5", "random", 3)["winRate"], 0.5);
}

TEST(BalanceBandsTest, TheLastBossIsWonByAGoodPlayer) {
    EXPECT_EQ(Sim("3-5", "planner", 1)["winRate"], 1.0);
}

}  // namespace
