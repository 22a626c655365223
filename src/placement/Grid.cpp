/*
 * Keeps the board on which the player's groups stand between fights, and handles dragging a group
 * onto it. PreviewUnitOnGrid picks the target cell and remembers it in lastHighlitedGridCell;
 * AddUnitToGrid then places or merges there, or CancelPlacing forgets it. The match state drives
 * the rest: the grid moves in front of the next building, takes the surviving groups back into
 * random free cells, and hands them over to the fight by linking and emptying its cells.
 */
#include "placement/Grid.h"

#include "match/MatchManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "audio/HapticFeedback.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "foundation/StaticMath.h"
#include "placement/UnitGroup.h"
#include "placement/UnitManager.h"
#include "units/Building.h"
#include "units/BuildingManager.h"
#include "units/Unit.h"
#include "units/states/IdleState.h"
#include "units/states/WaitState.h"

namespace game {

namespace {

using MatchState = MatchManager::MatchState;

}  // namespace

// The offset is added to the grid's current position, so cells follow the grid when it moves, but
// its rotation and scale are not applied. A position taken before RepositionGrid is stale
// afterwards.
glm::vec3 Grid::GridCell::Pos() const {
    return pos_ + grid_->transform().Position();
}

void Grid::Awake() {
    Instance = this;
    IdleState::gridTransform = &transform();
    // The cells come before the lines, which are drawn from the cell positions and cellSpacing.
    SetupGrid();
    DrawGridLine();
    matchStateChanged_ = MatchManager::OnMatchStateChanged.Subscribe(
        [this](MatchState oldState, MatchState newState) {
            OnMatchStateChanged(oldState, newState);
        });
    // Hidden only after subscribing: the handler is what shows the grid again, at phasePreStart or
    // upgradePhaseStarted.
    gameObject().SetActive(false);
    SetMarkerColor(gridMarkerNormal);
}

void Grid::OnDestroy() {
    // Done before the Instance check, since each grid subscribed for itself in Awake, even one
    // that is no longer Instance.
    matchStateChanged_.Unsubscribe();
    if (Instance != this) return;
    Instance = nullptr;
    IdleState::gridTransform = nullptr;
}

// Columns are centred on the grid's x and rows run forward from its z. With gridWidth 10 and 5
// columns the spacing is 2 and the column centres lie at -4, -2, 0, 2 and 4. The spacing comes
// from the width alone, so cells are square.
void Grid::SetupGrid() {
    const int X = gridSize.x, Y = gridSize.y;
    cellSpacing = X > 0 ? gridWidth / static_cast<float>(X) : 0;
    const float s = cellSpacing;
    // Rebuilding invalidates every GridCell pointer handed out before, lastHighlitedGridCell
    // included.
    gridCells.clear();
    gridCells.reserve(static_cast<std::size_t>(std::max(X, 0)));
    for (int i = 0; i < X; ++i) {
        auto& column = gridCells.emplace_back();
        column.reserve(static_cast<std::size_t>(std::max(Y, 0)));
        for (int j = 0; j < Y; ++j)
            column.emplace_back(*this, glm::vec3{s * i - (gridWidth - s) / 2, 0, s * j});
    }
    if (gridMarker) {
        gridMarker->transform().SetLocalScale(glm::vec3{s});
        ShowMarker(false);
    }
}

void Grid::DrawGridLine() {
    const int X = gridSize.x, Y = gridSize.y;
    if (X <= 0 || Y <= 0 || !gridLineTemplate) return;
    // Cell positions are centres, so the lines lie half a cell to the side, slightly above the
    // grid's height.
    const float h = cellSpacing / 2, y = 0.01f;
    const glm::vec3 first = Cell(0, 0).Pos(), last = Cell(X - 1, Y - 1).Pos();
    for (int i = 0; i <= X; ++i) {
        // X columns need X + 1 lines; the last has no cell of its own and takes the far edge of
        // the last column.
        const float x = i < X ? Cell(i, 0).Pos().x - h : Cell(X - 1, 0).Pos().x + h;
        DrawLine({x, first.y + y, first.z - h}, {x, first.y + y, last.z + h});
    }
    for (int j = 0; j <= Y; ++j) {
        const float z = j < Y ? Cell(0, j).Pos().z - h : Cell(0, Y - 1).Pos().z + h;
        DrawLine({first.x - h, first.y + y, z}, {last.x + h, first.y + y, z});
    }
}

void Grid::DrawLine(glm::vec3 from, glm::vec3 to) {
    engine::GameObject* line = engine::Instantiate(gridLineTemplate);
    line->transform().SetPosition(glm::vec3{0});
    line->transform().SetRotation(glm::quat{1, 0, 0, 0});
    // Drawn in world space at the line's identity placement, then kept local to the line so
    // that it moves with the grid.
    if (auto* renderer = line->GetComponent<engine::LineRenderer>()) {
        renderer->useWorldSpace = false;
        renderer->SetPositions({from, to});
    }
    line->transform().SetParent(&transform(), true);
}

// Maps x and z onto cell units and rounds down. For 5 columns of width 2 around x = 0, the edges
// are -5 and 5, so x = 1.5 becomes 3.25 and falls in column 3. Outside the grid the result is
// null.
Grid::GridCell* Grid::PosToGridCell(glm::vec3 pos) {
    const int X = gridSize.x, Y = gridSize.y;
    if (X <= 0 || Y <= 0) return nullptr;
    const float h = cellSpacing / 2;
    const float fx =
        StaticMath::Remap(pos.x, Cell(0, 0).Pos().x - h, Cell(X - 1, 0).Pos().x + h, 0, X);
    if (fx < 0 || fx > X) return nullptr;
    const float fz =
        StaticMath::Remap(pos.z, Cell(0, 0).Pos().z - h, Cell(0, Y - 1).Pos().z + h, 0, Y);
    if (fz < 0 || fz > Y) return nullptr;
    // A position exactly on the far edge gives fx == X, one past the last column; the clamp puts
    // it into that column.
    const int i = std::clamp(static_cast<int>(std::floor(fx)), 0, X - 1);
    const int j = std::clamp(static_cast<int>(std::floor(fz)), 0, Y - 1);
    return &Cell(i, j);
}

// Limits x and z to the outer edges rather than the outer cell centres, and leaves the height
// alone.
glm::vec3 Grid::ClampPosOnGrid(glm::vec3 pos) const {
    const int X = gridSize.x, Y = gridSize.y;
    if (X <= 0 || Y <= 0) return pos;
    const float h = cellSpacing / 2;
    const glm::vec3 first = Cell(0, 0).Pos(), last = Cell(X - 1, Y - 1).Pos();
    pos.x = std::clamp(pos.x, first.x - h, last.x + h);
    pos.z = std::clamp(pos.z, first.z - h, last.z + h);
    return pos;
}

Grid::GridCell* Grid::NearestCell(glm::vec3 pos, bool onlyFreeCells) {
    // Height is ignored: the grid's own height adds the same amount for every cell, which does not
    // change which one is nearest.
    const glm::vec3 p{pos.x, 0, pos.z};
    GridCell* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (auto& column : gridCells)
        for (auto& cell : column) {
            if (onlyFreeCells && cell.unitGroup) continue;
            const float d = glm::distance(p, cell.Pos());
            // On a tie the earlier cell stays, by column and then by row. With no cell eligible
            // the result is null.
            if (d < best) {
                best = d;
                nearest = &cell;
            }
        }
    return nearest;
}

bool Grid::CheckForMerge(const GridCell& gridCell, UnitGroup& unitGroup) const {
    // An empty cell offers nothing to merge with, and a group already merging cannot take another.
    if (!gridCell.unitGroup || gridCell.unitGroup->Merging()) return false;
    UnitManager* manager = UnitManager::Instance();
    return manager && manager->CanMerge({&unitGroup, gridCell.unitGroup});
}

void Grid::PreviewUnitOnGrid(UnitGroup& unitGroup) {
    const glm::vec3 p = unitGroup.transform().Position();
    GridCell* cell = PosToGridCell(p);
    // Off the grid the last highlighted cell is kept, so a drop there still goes to it.
    if (!cell) return;
    if (!CheckForMerge(*cell, unitGroup)) {
        // An occupied cell that cannot merge sends the marker to the nearest free one.
        if (cell->unitGroup) cell = NearestCell(p, true);
        // Leaving a merge: both groups are told, and this must happen before lastHighlitedGridCell
        // changes, as it still names the group that was hovered.
        if (dragginOver) {
            dragginOver = false;
            unitGroup.TryMergeExit(true);
            if (lastHighlitedGridCell && lastHighlitedGridCell->unitGroup)
                lastHighlitedGridCell->unitGroup->TryMergeExit(false);
            SetMarkerColor(gridMarkerNormal);
        }
        // Only asked while a free cell exists (the slot bar blocks every slot on a full grid);
        // if none is left the marker stays where it was.
        if (!cell) return;
    } else if (!dragginOver) {
        // The flag keeps the merge signals from being repeated at every preview while the hover
        // lasts.
        dragginOver = true;
        unitGroup.TryMergeEnter(true);
        cell->unitGroup->TryMergeEnter(false);
        SetMarkerColor(gridMarkerMerge);
    }
    lastHighlitedGridCell = cell;
    MoveMarkerTo(*cell);
    ShowMarker(true);
}

void Grid::AddUnitToGrid(UnitGroup& unitGroup) {
    // Nothing was previewed since the last drop or cancel, so there is no target.
    if (!lastHighlitedGridCell) return;
    GridCell& cell = *lastHighlitedGridCell;
    // The preview settles on an occupied cell only when CheckForMerge allowed it, so a group found
    // here means a merge.
    if (cell.unitGroup) {
        HapticFeedback::Impact(HapticFeedback::ImpactFeedback::Light);
        if (UnitManager* manager = UnitManager::Instance())
            manager->Merge({&unitGroup, cell.unitGroup}, cell);
    } else {
        AddUnitToGrid(unitGroup, cell);
    }
    lastHighlitedGridCell = nullptr;
    dragginOver = false;
    SetMarkerColor(gridMarkerNormal);
    ShowMarker(false);
}

void Grid::AddUnitToGrid(UnitGroup& unitGroup, GridCell& gridCell) {
    MoveTo(unitGroup.transform(), gridCell.Pos(), 0.2f);
    // The cell counts as taken at once, while the group is still sliding towards it. A cell the
    // group held before is not cleared here; RemoveUnitFromGrid does that.
    gridCell.unitGroup = &unitGroup;
    OnGridUpdated.Raise();
}

void Grid::RemoveUnitFromGrid(UnitGroup& unitGroup) {
    for (auto& column : gridCells)
        for (auto& cell : column)
            if (cell.unitGroup == &unitGroup) cell.unitGroup.Reset();
    // Raised even when no cell held the group.
    OnGridUpdated.Raise();
}

bool Grid::IsGridFull() const {
    for (const auto& column : gridCells)
        for (const auto& cell : column)
            if (!cell.unitGroup) return false;
    return true;
}

void Grid::CancelPlacing() {
    if (dragginOver) {
        dragginOver = false;
        // The standing group has to leave its merge preview before the cell that leads to it is
        // forgotten.
        if (lastHighlitedGridCell && lastHighlitedGridCell->unitGroup)
            lastHighlitedGridCell->unitGroup->TryMergeExit(false);
        SetMarkerColor(gridMarkerNormal);
    }
    ShowMarker(false);
    lastHighlitedGridCell = nullptr;
}

void Grid::ResetGrid() {
    EmptyCells();
    OnGridUpdated.Raise();
}

// Empties the cells without raising OnGridUpdated, which ResetGrid adds.
void Grid::EmptyCells() {
    for (auto& column : gridCells)
        for (auto& cell : column) cell.unitGroup.Reset();
}

void Grid::RepositionGrid() {
    // The old placement effects go first, so they are removed even when no building is left to
    // move to.
    for (auto& particle : unitPlacedParticlesList)
        if (particle) engine::Destroy(particle.Get());
    unitPlacedParticlesList.clear();
    BuildingManager* buildings = BuildingManager::Instance();
    Building* target = buildings ? buildings->GetBuildingToDestroy() : nullptr;
    if (!target) return;
    glm::vec3 p = transform().Position();
    // Only z changes: a building at z = 30 with an offset of 12 puts the grid at z = 18.
    p.z = target->transform().Position().z - zOffsetFromTarget;
    MoveTo(transform(), p, 0);
}

void Grid::PlayUnitPlacedParticle() {
    // Needs the highlighted cell, so it has to run before AddUnitToGrid or CancelPlacing clears
    // it.
    if (!lastHighlitedGridCell || !unitPlacedParticleTemplate) return;
    engine::GameObject* effect = engine::Instantiate(unitPlacedParticleTemplate);
    effect->transform().SetPosition(lastHighlitedGridCell->Pos());
    effect->transform().SetParent(&transform(), true);
    unitPlacedParticlesList.emplace_back(effect);
}

std::vector<Grid::GridCell*> Grid::FreeCells() {
    std::vector<GridCell*> free;
    for (auto& column : gridCells)
        for (auto& cell : column)
            if (!cell.unitGroup) free.push_back(&cell);
    return free;
}

std::vector<Grid::GridCell*> Grid::GetRandomFreeCells(int amount) {
    std::vector<GridCell*> free = FreeCells();
    std::vector<GridCell*> picked;
    // Each pick leaves the list, so no cell comes twice; when free cells run out, fewer than
    // amount are returned.
    for (int k = 0; k < amount && !free.empty(); ++k) {
        const int index = engine::Random::Range(0, static_cast<int>(free.size()));
        picked.push_back(free[static_cast<std::size_t>(index)]);
        free.erase(free.begin() + index);
    }
    return picked;
}

Grid::GridCell* Grid::GetRandomFreeCell() {
    std::vector<GridCell*> free = FreeCells();
    if (free.empty()) return nullptr;
    return free[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(free.size())))];
}

// Front means a higher row: the search runs up the same column and stops at the nearest occupied
// cell.
UnitGroup* Grid::GetFrontGroup(int x, int y) const {
    for (int j = y + 1; j < gridSize.y; ++j)
        if (UnitGroup* group = Cell(x, j).unitGroup.Get()) return group;
    return nullptr;
}

void Grid::OnMatchStateChanged(MatchState oldState, MatchState newState) {
    switch (newState) {
        case MatchState::phasePreStart:
            // Only the first phase needs this; for later ones phaseEnded has already moved the
            // grid to the next building.
            if (oldState == MatchState::menu) RepositionGrid();
            gameObject().SetActive(true);
            // After an upgrade phase the survivors are back already.
            if (oldState != MatchState::upgradePhaseCompleted) BringBackGroups();
            break;
        case MatchState::upgradePhaseStarted:
            // The army stands on the grid while the player chooses, so the upgrade's effect
            // lands on the groups that will fight next.
            gameObject().SetActive(true);
            BringBackGroups();
            break;
        case MatchState::phasePlayed:
            // The links are read from the cells, so they must be made before ResetGrid empties
            // them.
            LinkFrontGroups();
            ResetGrid();
            gameObject().SetActive(false);
            break;
        case MatchState::phaseEnded:
            RepositionGrid();
            break;
        default:
            break;
    }
}

void Grid::BringBackGroups() {
    UnitManager* manager = UnitManager::Instance();
    if (!manager) return;
    // The groups come back onto an empty grid: a building felled before FIGHT! (the development
    // key) leaves the army in its cells, and a group brought back is the same group.
    EmptyCells();
    std::vector<GridCell*> cells = GetRandomFreeCells(manager->Units().UnitCount());
    // A separate list is walked, so adding and despawning through the manager cannot shift it
    // during the loops.
    const std::vector<engine::Ref<UnitGroup>> groups = manager->Units().GetUnitGroups();
    std::size_t k = 0;
    // Starts as true, so a group without Data, skipped in the first loop, also has its units
    // despawned in the second.
    std::vector<bool> replaced(groups.size(), true);  // the old group's units are despawned
    for (std::size_t g = 0; g < groups.size(); ++g) {
        UnitGroup* old = groups[g].Get();
        if (!old || !old->Data()) continue;
        UnitGroup* back = manager->BringBack(*old);
        // BringBack may return the very same group, whose units must then survive the second loop.
        replaced[g] = back != old;
        manager->Add(*back);
        // With more groups than cells, the remaining ones are added to the manager but get no
        // place on the grid.
        if (k < cells.size()) {
            MoveTo(back->transform(), cells[k]->Pos(), 1.0f, engine::Ease::OutSine);
            back->FaceUnitsBack();
            cells[k]->unitGroup = back;
            ++k;
        }
    }
    // Runs once the returning groups have been added; the index g ties each old group to its flag.
    for (std::size_t g = 0; g < groups.size(); ++g)
        if (replaced[g] && groups[g]) manager->DespawnUnits(groups[g]->Units());
}

void Grid::LinkFrontGroups() {
    for (int i = 0; i < gridSize.x; ++i)
        for (int j = gridSize.y - 2; j >= 0; --j) {
            UnitGroup* group = Cell(i, j).unitGroup.Get();
            if (!group) continue;
            if (UnitGroup* front = GetFrontGroup(i, j)) group->SetFrontGroup(front);
        }
}

void Grid::SetMarkerColor(engine::Color color) {
    if (gridMarker) gridMarker->color = color;
}

void Grid::ShowMarker(bool shown) {
    if (gridMarker) gridMarker->gameObject().SetActive(shown);
}

void Grid::MoveMarkerTo(const GridCell& cell) {
    if (!gridMarker) return;
    engine::Transform& t = gridMarker->transform();
    const glm::vec3 p = cell.Pos();
    // The marker keeps its own height and follows the cell only in x and z.
    t.SetPosition({p.x, t.Position().y, p.z});
}

void Grid::MoveTo(engine::Transform& target, glm::vec3 position, float duration,
                  engine::Ease ease) {
    engine::Tweens::Move(target, position, duration).SetEase(ease);
}

}  // namespace game
