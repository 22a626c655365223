/*
 * Runs one card of the slot bar: which unit it offers, whether it may be dragged now, and where
 * its icon is drawn. Setup fills it, then each drag runs through OnBeginDrag, OnDrag and
 * OnEndDrag, with the icon hidden while a spawned group stands in for it. Without card graphics
 * the icon steps are skipped, but availability is still kept.
 */
#include "placement/Slot.h"

#include "designdata/GameDesignSO.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "match/MatchManager.h"
#include "placement/CardGraphics.h"

namespace game {

namespace {
engine::Image* Icon(const game::CardGraphics* graphics) {
    return graphics ? graphics->icon : nullptr;
}
}  // namespace

void Slot::Awake() {
    cardGraphics_ = GetComponent<game::CardGraphics>();
}

void Slot::Setup(const UnitSO& unitSO, bool refreshUsagesLeft, const UnitSave* unitSave) {
    unitData_ = &unitSO;
    // With 2 uses left and cardUsages 5, refreshing gives 7 and resetting gives 5.
    usagesLeft = refreshUsagesLeft ? usagesLeft + unitSO.stats.cardUsages : unitSO.stats.cardUsages;
    if (cardGraphics_) cardGraphics_->SetupGraphics(this, unitSO, usagesLeft, unitSave);
    const MatchManager* match = MatchManager::Instance;
    const int cost = match ? match->UnitUsageCost(index) : 0;
    if (cost <= 0) {
        slotAvailable = true;
    } else {
        slotAvailable = match && match->CurrentMoney() >= cost;
        if (!slotAvailable && cardGraphics_) cardGraphics_->SetGreyscaleColor(true);
    }
}

bool Slot::OnBeginDrag(const engine::PointerEventData& eventData) {
    if (engine::Image* icon = Icon(cardGraphics_)) {
        const glm::vec3 p = icon->transform().Position();
        // An icon at (100, 50) pressed at (110, 45) stores (10, -5); a pointer later at (210, 145)
        // puts the icon at (200, 150), so it does not jump to the pointer.
        iconBeginDragDelta = eventData.position - glm::vec2{p.x, p.y};
    }
    return slotAvailable;
}

void Slot::OnDrag(const engine::PointerEventData& eventData) {
    if (engine::Image* icon = Icon(cardGraphics_)) {
        const glm::vec2 p = eventData.position - iconBeginDragDelta;
        icon->transform().SetPosition({p.x, p.y, icon->transform().Position().z});
    }
}

void Slot::OnEndDrag(bool unitPlaced) {
    if (engine::Image* icon = Icon(cardGraphics_)) {
        // Home is the origin of the icon's parent, so no start position has to be stored.
        icon->transform().SetLocalPosition(glm::vec3{0});
        icon->SetEnabled(true);
    }
    if (unitPlaced) SetSlotEnabledState(false);
}

void Slot::OnGroupSpawned() {
    if (engine::Image* icon = Icon(cardGraphics_)) icon->SetEnabled(false);
}

void Slot::OnGroupDespawned() {
    if (engine::Image* icon = Icon(cardGraphics_)) icon->SetEnabled(true);
}

void Slot::SetSlotEnabledState(bool enabled) {
    slotAvailable = enabled;
    if (cardGraphics_) cardGraphics_->SetGreyscaleColor(!enabled);
}

}  // namespace game
