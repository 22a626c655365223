#pragma once
// Grid: the board on which the player arranges the army before each fight, a rectangle of
// square cells flat on the ground in front of the building under attack. Each cell holds at most
// one unit group.
//
// Coordinates: never rotated or scaled. Columns i = 0..X-1 run along world x, centred on the
// grid's x; rows j = 0..Y-1 run along world z from the grid's z toward the building; row Y-1 is
// the front row. "Scan order" is i ascending, and for each i, j ascending.
//
// The slot bar drives placing and dragging; the grid answers and updates. It follows the match:
// it moves in front of each new target building, brings the surviving groups back before each
// phase (or before the upgrade phase, when there is one), and when the fight starts links every
// group to the group ahead of it in its column, then empties itself and hides. Cells are emptied
// only by RemoveUnitFromGrid, ResetGrid and replacement, never by a group's death, so every read of
// a cell's group checks that it still exists (cells hold Refs).
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "engine/tween/Ease.h"
#include "match/MatchState.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class UnitGroup;

class Grid : public engine::Component {
public:
    class GridCell {
    public:
        GridCell(const Grid& grid, glm::vec3 pos) : grid_(&grid), pos_(pos) {}
        engine::Ref<UnitGroup> unitGroup;
        // Cell centre in world space; follows the grid when it moves.
        glm::vec3 Pos() const;
        // Relative to the grid's position.
        glm::vec3 LocalPos() const { return pos_; }

    private:
        const Grid* grid_;
        glm::vec3 pos_;
    };

    inline static Grid* Instance = nullptr;
    // A cell was filled or emptied by AddUnitToGrid(group, cell), RemoveUnitFromGrid or ResetGrid.
    inline static engine::Event<Grid> OnGridUpdated;

    // Scene data.
    float zOffsetFromTarget = 0;  // grid z = target building z - this
    float gridWidth = 10;
    glm::ivec2 gridSize{5, 4};                     // columns, rows
    engine::ObjectTemplate gridLineTemplate;       // a two-point line renderer
    engine::SpriteRenderer* gridMarker = nullptr;  // shows the target cell of a drag
    engine::Color gridMarkerNormal{1, 1, 1, 0.6f};
    engine::Color gridMarkerMerge{0.3f, 1, 0.3f, 0.8f};
    engine::ObjectTemplate unitPlacedParticleTemplate;

    std::vector<engine::Ref<engine::GameObject>> unitPlacedParticlesList;
    float cellSpacing = 0;
    // [i][j]
    std::vector<std::vector<GridCell>> gridCells;
    GridCell* lastHighlitedGridCell = nullptr;
    bool dragginOver = false;

    GridCell& Cell(int i, int j) { return gridCells[i][j]; }
    const GridCell& Cell(int i, int j) const { return gridCells[i][j]; }

    // The cell under a world position (y ignored); none off the grid. A position exactly on the
    // outer edge belongs to the edge cell.
    GridCell* PosToGridCell(glm::vec3 pos);
    // Limits x and z to the grid's outer edges; the result always has a cell.
    glm::vec3 ClampPosOnGrid(glm::vec3 pos) const;
    // Every drag step: moves the marker to where the dragged group would land and tells both
    // groups when a merge becomes possible or stops being so.
    void PreviewUnitOnGrid(UnitGroup& unitGroup);
    // The drag ends: the group lands on the highlighted cell, or merges with the group there.
    void AddUnitToGrid(UnitGroup& unitGroup);
    void AddUnitToGrid(UnitGroup& unitGroup, GridCell& gridCell);
    void RemoveUnitFromGrid(UnitGroup& unitGroup);
    // Every cell holds a group; a grid without cells counts as full.
    bool IsGridFull() const;
    void CancelPlacing();
    GridCell* GetRandomFreeCell();
    void PlayUnitPlacedParticle();
    void ResetGrid();

    void Awake() override;
    void OnDestroy() override;

private:
    void SetupGrid();
    void DrawGridLine();
    void DrawLine(glm::vec3 from, glm::vec3 to);
    bool CheckForMerge(const GridCell& gridCell, UnitGroup& unitGroup) const;
    GridCell* NearestCell(glm::vec3 pos, bool onlyFreeCells);
    void RepositionGrid();
    std::vector<GridCell*> GetRandomFreeCells(int amount);
    std::vector<GridCell*> FreeCells();
    void OnMatchStateChanged(MatchState oldState, MatchState newState);
    // Every cell empty, without OnGridUpdated (ResetGrid tells).
    void EmptyCells();
    void BringBackGroups();
    void LinkFrontGroups();
    UnitGroup* GetFrontGroup(int x, int y) const;
    void SetMarkerColor(engine::Color color);
    void ShowMarker(bool shown);
    void MoveMarkerTo(const GridCell& cell);
    static void MoveTo(engine::Transform& transform, glm::vec3 position, float duration,
                       engine::Ease ease = engine::kDefaultEase);

    engine::Subscription matchStateChanged_;
};

}  // namespace game
