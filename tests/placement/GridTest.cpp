/*
 * Checks the placement grid: where its cells and lines lie, how world positions map to cells, how
 * it fills up and what it does when a fight starts. The fixture starts a level and then moves the
 * grid to the origin, so expected positions can be written as plain numbers. Tests that count
 * OnGridUpdated depend on when they subscribe, since placing, removing and starting a fight all
 * raise it.
 */
#include <gtest/gtest.h>

#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "match/MatchFixture.h"

namespace game::testing {
namespace {

class GridTest : public MatchFixture {
protected:
    // The grid of the scene moved to the origin (it stands in front of the first building).
    void SetUp() override {
        // The base set-up and StartLevel come first because the move has to apply to the grid as
        // the level leaves it.
        MatchFixture::SetUp();
        StartLevel(0);
        TheGrid().transform().SetPosition(glm::vec3{0});
    }
};

TEST_F(GridTest, CellsAndLinesOfAFiveByFourGrid) {
    Grid& grid = TheGrid();
    ASSERT_EQ(grid.gridSize, glm::ivec2(5, 4));
    EXPECT_FLOAT_EQ(grid.cellSpacing, 2);
    // Columns are centred on the grid while rows start at it: with a spacing of 2, x is (i - 2) *
    // 2 and z is j * 2.
    const float xs[] = {-4, -2, 0, 2, 4};
    const float zs[] = {0, 2, 4, 6};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) {
            EXPECT_FLOAT_EQ(grid.Cell(i, j).Pos().x, xs[i]);
            EXPECT_FLOAT_EQ(grid.Cell(i, j).Pos().z, zs[j]);
        }
    // Lines lie on the cell borders, so five columns need six lines along z and four rows need
    // five along x.
    int alongZ = 0, alongX = 0;
    for (engine::Transform* child : grid.transform().Children()) {
        auto* line = child->gameObject().GetComponent<engine::LineRenderer>();
        if (!line) continue;
        ASSERT_EQ(line->positionCount(), 2);
        const glm::vec3 d = line->positions[1] - line->positions[0];
        (d.x == 0 ? alongZ : alongX) += 1;
    }
    EXPECT_EQ(alongZ, 6);
    EXPECT_EQ(alongX, 5);
    // The cells follow the grid.
    grid.transform().SetPosition({1, 0, 10});
    EXPECT_EQ(grid.Cell(0, 0).Pos(), glm::vec3(-3, 0, 10));
}

// Cells reach 1 to each side of their centre, so the grid spans x from -5 to 5 and z from -1 to 7,
// outer edges included. A shared border belongs to the higher cell: z = 3 lies between rows 1 and
// 2 and gives 2. Height is ignored, as the point at y = 9 shows.
TEST_F(GridTest, WorldPositionsToCellsAtTheEdges) {
    struct Case {
        glm::vec3 pos;
        int i, j;  // -1: no cell
    };
    const Case cases[] = {
        {{-5, 0, 3}, 0, 2},      {{5, 0, 3}, 4, 2},        {{5.01f, 0, 3}, -1, -1},
        {{0, 0, -1}, 2, 0},      {{0, 0, 7}, 2, 3},        {{0, 0, -1.01f}, -1, -1},
        {{0, 0, 7.01f}, -1, -1}, {{-2.9f, 9, 2.9f}, 1, 1},
    };
    for (const Case& c : cases) {
        Grid::GridCell* cell = TheGrid().PosToGridCell(c.pos);
        if (c.i < 0) {
            EXPECT_EQ(cell, nullptr) << c.pos.x << "," << c.pos.z;
        } else {
            EXPECT_EQ(cell, &TheGrid().Cell(c.i, c.j)) << c.pos.x << "," << c.pos.z;
        }
    }
    // Clamping keeps the height and lands on the outer edge, which still has to count as a cell.
    const glm::vec3 clamped = TheGrid().ClampPosOnGrid({-20, 3, 50});
    EXPECT_EQ(clamped, glm::vec3(-5, 3, 7));
    EXPECT_NE(TheGrid().PosToGridCell(clamped), nullptr);
}

TEST_F(GridTest, FullUntilAnyGroupIsRemoved) {
    int updates = 0;
    auto sub = Grid::OnGridUpdated.Subscribe([&] { ++updates; });
    UnitGroup* last = nullptr;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) last = Place(giant, 0, i, j);
    EXPECT_EQ(updates, 20);
    EXPECT_TRUE(TheGrid().IsGridFull());
    EXPECT_EQ(TheGrid().GetRandomFreeCell(), nullptr);
    TheGrid().RemoveUnitFromGrid(*last);
    EXPECT_FALSE(TheGrid().IsGridFull());
    // With a single cell free, the random choice has one possible result and can be checked
    // exactly.
    EXPECT_EQ(TheGrid().GetRandomFreeCell(), &TheGrid().Cell(4, 3));
    EXPECT_EQ(updates, 21);
}

TEST_F(GridTest, FightLinksEachGroupToTheNextOneAheadInItsColumnThenEmpties) {
    UnitGroup* row0 = Place(knight, 0, 1, 0);
    UnitGroup* row2 = Place(archer, 0, 1, 2);
    UnitGroup* row3 = Place(giant, 0, 1, 3);
    UnitGroup* alone = Place(knight, 0, 3, 1);
    // Subscribed after the four placements, so the count shows that emptying the grid raises one
    // update, not one per group.
    int updates = 0;
    auto sub = Grid::OnGridUpdated.Subscribe([&] { ++updates; });

    Match().PlayPhase();

    // Ahead means a higher row in the same column, and empty cells are skipped: row 0 links to row
    // 2 across the gap at row 1.
    EXPECT_EQ(row0->FrontGroup.Get(), row2);
    EXPECT_EQ(row2->FrontGroup.Get(), row3);
    EXPECT_EQ(row3->FrontGroup.Get(), nullptr);
    EXPECT_EQ(alone->FrontGroup.Get(), nullptr);
    EXPECT_EQ(Occupied(), 0);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(TheGrid().gameObject().ActiveSelf());
}

}  // namespace
}  // namespace game::testing
