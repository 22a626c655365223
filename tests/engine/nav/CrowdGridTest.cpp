// The crowd's neighbour grid must answer every query exactly as the navigation library's
// proximity grid does: the same ids in the same order, cut at the same count.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <DetourProximityGrid.h>

#include "engine/nav/CrowdGrid.h"

using engine::CrowdGrid;

namespace {

struct Case {
    const char* name;
    float spread;  // boxes lie in a square this wide around the origin
    int boxes;
    int maxIds;  // a query keeps at most this many
};

TEST(CrowdGrid, AnswersAsTheLibraryGrid) {
    const Case cases[] = {
        {"a skirmish", 20, 60, 32},
        {"a battlefield", 160, 1600, 32},
        {"crowded, queries cut short", 12, 200, 8},
        {"spread far apart", 4000, 300, 32},  // more cells than the dense index takes
    };
    constexpr float kCellSize = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> at(-c.spread / 2, c.spread / 2);
        std::uniform_real_distribution<float> radius(0.3f, 2.0f);
        dtProximityGrid* library = dtAllocProximityGrid();
        ASSERT_TRUE(library->init(c.boxes * 4, kCellSize));
        CrowdGrid ours;
        std::size_t found = 0, cut = 0;
        ours.Init(kCellSize, c.boxes);
        for (int step = 0; step < 3; ++step) {  // rebuilt as the crowd does every step
            library->clear();
            ours.Clear();
            std::vector<float> xs, ys;
            for (int i = 0; i < c.boxes; ++i) {
                // In tens, as skirmishes stand: a few radii apart, the tens anywhere.
                if (i % 10 == 0) {
                    xs.push_back(at(rng));
                    ys.push_back(at(rng));
                }
                const float x = xs.back() + radius(rng) * 3, y = ys.back() + radius(rng) * 3;
                const float r = radius(rng);
                library->addItem(static_cast<unsigned short>(i), x - r, y - r, x + r, y + r);
                ours.Add(static_cast<std::uint16_t>(i), x - r, y - r, x + r, y + r);
            }
            ours.Build();
            for (int q = 0; q < 200; ++q) {
                // Around a skirmish, often across the lines between cells.
                const std::size_t k = static_cast<std::size_t>(q) % xs.size();
                const float x = xs[k] + radius(rng) * 2, y = ys[k] - radius(rng) * 2;
                const float range = 1 + radius(rng) * 4;
                std::vector<unsigned short> expected(static_cast<std::size_t>(c.maxIds));
                std::vector<std::uint16_t> got(static_cast<std::size_t>(c.maxIds));
                expected.resize(static_cast<std::size_t>(library->queryItems(
                    x - range, y - range, x + range, y + range, expected.data(), c.maxIds)));
                got.resize(static_cast<std::size_t>(
                    ours.Query(x - range, y - range, x + range, y + range, got.data(), c.maxIds)));
                ASSERT_EQ(std::vector<std::uint16_t>(expected.begin(), expected.end()), got)
                    << "step " << step << " query " << q;
                found += got.size();
                cut += got.size() == static_cast<std::size_t>(c.maxIds);
            }
        }
        EXPECT_GT(found, 600u);  // the queries met boxes
        if (c.maxIds < 32) {
            EXPECT_GT(cut, 0u);
        }
        dtFreeProximityGrid(library);
    }
}

}  // namespace
