#pragma once
// A small game design for the record tests: cards A to E (starting deck A, B, C), three worlds
// of 5, 2 and 1 levels whose rewards tell the levels apart, published as GameDesign::config.
#include <memory>
#include <string>
#include <vector>

#include "designdata/GameDesign.h"

struct TestDesign {
    std::vector<std::unique_ptr<game::UnitSO>> cards;
    game::GameDesignSO design;

    TestDesign() {
        for (const char* id : {"A", "B", "C", "D", "E"}) {
            cards.push_back(std::make_unique<game::UnitSO>());
            cards.back()->id = id;
            design.allCards.push_back(cards.back().get());
        }
        design.startingDeck = {cards[0].get(), cards[1].get(), cards[2].get()};
        design.startingCurrency = 100;
        const int levelCounts[] = {5, 2, 1};
        for (int w = 0; w < 3; ++w) {
            game::WorldSO world;
            for (int m = 0; m < levelCounts[w]; ++m) {
                world.levels.emplace_back();
                world.levels.back().currencyReward = 10 * (w + 1) + m;  // world 0: 10..14
            }
            design.worlds.push_back(std::move(world));
        }
        game::GameDesign::config = &design;
    }
    ~TestDesign() { game::GameDesign::config = nullptr; }
    TestDesign(const TestDesign&) = delete;
    TestDesign& operator=(const TestDesign&) = delete;
};
