#include "sim/SceneHand.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "match/Building.h"
#include "match/BuildingManager.h"
#include "match/MatchManager.h"
#include "placement/Grid.h"
#include "placement/Slot.h"
#include "placement/SlotsController.h"
#include "placement/UnitGroup.h"
#include "progress/SaveLoadManager.h"

namespace game::sim {

namespace {

constexpr int kDragSteps = 12;

SlotsController* Bar() {
    return engine::SceneManager::ActiveScene().FindObjectOfType<SlotsController>(true);
}

std::optional<glm::vec2> CentreOf(const engine::GameObject* go) {
    const auto* rect = go ? go->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return std::nullopt;
    if (auto* canvas = go->GetComponentInParent<engine::Canvas>())
        canvas->UpdateLayout(engine::Screen::Width(), engine::Screen::Height());
    return rect->GetWorldRect().Center();
}

std::optional<glm::vec2> SlotPoint(int k) {
    const SlotsController* bar = Bar();
    if (!bar || k < 0 || k >= static_cast<int>(bar->Slots().size())) return std::nullopt;
    const Slot& slot = *bar->Slots()[static_cast<std::size_t>(k)];
    if (!slot.gameObject().ActiveInHierarchy()) return std::nullopt;
    return CentreOf(&slot.gameObject());
}

std::optional<glm::vec2> CellPoint(int i, int j) {
    const Grid* grid = Grid::Instance;
    const engine::Camera* camera = engine::Camera::Main();
    if (!grid || !camera || i < 0 || j < 0 || i >= grid->gridSize.x || j >= grid->gridSize.y)
        return std::nullopt;
    const glm::vec3 s = camera->WorldToScreenPoint(grid->Cell(i, j).Pos());
    return glm::vec2{s.x, s.y};
}

}  // namespace

void SceneHand::Wait(int frames) {
    engine::FrameLoop::StepFixed(frames);
}

void SceneHand::Gesture(glm::vec2 from, glm::vec2 to) {
    pointer_ = from;
    engine::Input::InjectPointerDown(from);
    Wait(1);
    for (int k = 1; k <= kDragSteps; ++k) {
        pointer_ = from + (to - from) * (float(k) / kDragSteps);
        engine::Input::InjectPointerMove(pointer_);
        Wait(1);
    }
    engine::Input::InjectPointerUp(pointer_);
    Wait(1);
}

void SceneHand::DragSlotToCell(int k, int i, int j) {
    const auto from = SlotPoint(k);
    const auto to = CellPoint(i, j);
    if (from && to) Gesture(*from, *to);
}

void SceneHand::TapSlot(int k) {
    if (const auto p = SlotPoint(k)) {
        Gesture(*p, *p);
        Wait(1);  // the tapped card's group lands a frame later
    }
}

void SceneHand::MoveCell(int i, int j, int i2, int j2) {
    const auto from = CellPoint(i, j);
    const auto to = CellPoint(i2, j2);
    if (from && to) Gesture(*from, *to);
}

void SceneHand::Click(const char* name) {
    if (const auto p = CentreOf(engine::SceneManager::ActiveScene().Find(name))) Gesture(*p, *p);
}

nlohmann::ordered_json SceneHand::Look() {
    nlohmann::ordered_json look;
    const MatchManager* match = MatchManager::Instance;
    look["state"] = match ? std::string(MatchStateName(match->matchState)) : "none";
    look["coins"] = match ? match->CurrentMoney() : 0;
    nlohmann::ordered_json costs = nlohmann::ordered_json::array();
    nlohmann::ordered_json available = nlohmann::ordered_json::array();
    const SlotsController* bar = Bar();
    for (int k = 0; k < MatchManager::kSlotCount; ++k) {
        costs.push_back(match ? match->UnitUsageCost(k) : 0);
        const bool has = bar && k < static_cast<int>(bar->Slots().size());
        available.push_back(has && bar->Slots()[static_cast<std::size_t>(k)]->slotAvailable);
    }
    look["slotCosts"] = costs;
    look["slotAvailable"] = available;
    nlohmann::ordered_json cells = nlohmann::ordered_json::array();
    if (const Grid* grid = Grid::Instance)
        for (int i = 0; i < grid->gridSize.x; ++i)
            for (int j = 0; j < grid->gridSize.y; ++j)
                if (const UnitGroup* g = grid->Cell(i, j).unitGroup.Get())
                    cells.push_back({{"i", i},
                                     {"j", j},
                                     {"card", g->Data() ? g->Data()->id : ""},
                                     {"level", g->Level()},
                                     {"units", g->AliveUnitsCount()}});
    look["grid"] = cells;
    nlohmann::ordered_json buildings = nlohmann::ordered_json::array();
    if (const BuildingManager* manager = BuildingManager::Instance())
        for (const auto& [key, ref] : manager->buildings) {
            const Building* b = ref.Get();
            buildings.push_back({{"health", b ? b->CurHealth() : 0.0f},
                                 {"maxHealth", b ? b->MaxHealth().CurrentValue() : 0.0f},
                                 {"dead", !b || b->IsDead()}});
        }
    look["buildings"] = buildings;
    nlohmann::ordered_json deck = nlohmann::ordered_json::array();
    if (SaveLoadManager* save = SaveLoadManager::Instance) {
        PlayerSave& p = save->playerSave;
        for (std::size_t k = 0; k < p.currentDeckIndexInCollection.size(); ++k)
            deck.push_back(p.GetDeckUnitSave(static_cast<int>(k)).UnitSOId());
    }
    look["save"] = {{"deck", deck}};
    return look;
}

}  // namespace game::sim
