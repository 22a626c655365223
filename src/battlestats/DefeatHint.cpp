/*
 * Picks the defeat advice by walking a constant table of condition and text pairs from the top,
 * stopping at the first condition that holds.
 */
#include "battlestats/DefeatHint.h"

#include <fmt/format.h>

namespace game {

namespace {

// Both members are plain function pointers, so the lambdas in the table capture nothing and read
// what they need from the facts.
struct Rule {
    bool (*applies)(const DefeatFacts&);
    std::string (*text)(const DefeatFacts&);
};

// Most useful first: money left in the pocket is the plainest thing to change.
constexpr Rule kRules[] = {
    {[](const DefeatFacts& f) { return !f.gridFull && f.coinsUnspent >= f.cheapestPrice; },
     [](const DefeatFacts& f) {
         // With a free cell and a cheapest price of 10, 12 coins give this text; 8 coins fall
         // through to the next rule.
         return fmt::format("You kept {} coins. Spend them on more units before you fight!",
                            f.coinsUnspent);
     }},
    {[](const DefeatFacts& f) { return f.rangedAhead; },
     [](const DefeatFacts&) {
         return std::string("Archers and mages stood in front. Put melee units ahead of them!");
     }},
    {[](const DefeatFacts& f) { return f.merges == 0; },
     [](const DefeatFacts&) {
         return std::string("Drop a unit onto an identical one to merge it into a stronger one!");
     }},
};

}  // namespace

std::string DefeatHint(const DefeatFacts& facts) {
    for (const Rule& rule : kRules)
        if (rule.applies(facts)) return rule.text(facts);
    return {};
}

}  // namespace game
