/*
 * Feeds rows of facts about a lost match to DefeatHint and checks which advice comes back,
 * including none.
 */
#include <gtest/gtest.h>

#include <string>

#include "battlestats/DefeatHint.h"

namespace {

using game::DefeatFacts;

TEST(DefeatHintTest, FirstRuleThatAppliesSpeaks) {
    struct Case {
        const char* what;
        DefeatFacts facts;
        const char* says;  // part of the hint; empty: no hint
    };
    // In the first row 40 coins cover the price of 30, so the coin hint wins over the melee hint;
    // a full grid in the second row lets the melee hint through.
    const Case cases[] = {
        {"coins left that could buy a unit", {40, 30, false, true, 0}, "You kept 40 coins"},
        {"coins left, but the grid was full", {40, 30, true, true, 0}, "Put melee units ahead"},
        {"too few coins for the cheapest unit", {20, 30, false, true, 2}, "Put melee units ahead"},
        {"ranged behind, no merges", {5, 30, false, false, 0}, "merge it"},
        {"every rule kept", {5, 30, false, false, 3}, ""},
    };
    for (const Case& c : cases) {
        const std::string hint = game::DefeatHint(c.facts);
        // Needs its own branch, since searching for an empty string succeeds in any hint.
        if (*c.says == '\0')
            EXPECT_EQ(hint, "") << c.what;
        else
            EXPECT_NE(hint.find(c.says), std::string::npos) << c.what << ": " << hint;
    }
}

}  // namespace
