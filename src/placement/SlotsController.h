#pragma once
// SlotsController: the card slot bar at the bottom of the match screen. The player drags a card
// out of the bar onto the grid to buy and place a group of it, taps a card to have its group
// placed on a random free cell, or picks up a group already on the grid to move it or merge it
// with an identical one.
//
// Drag states: idle -> slot drag (icon follows the pointer) -> slot drag with a group (spawned
// once the pointer leaves the bar, previewed on the grid; back over the bar cancels it) -> idle
// on end drag; or idle -> moving a placed group (per-frame pointer state) -> idle on release.
// A press on a cell whose group is being merged waits for the merged group: it is picked up as
// soon as it lands, and a release that came meanwhile drops it where the pointer was let go, so
// no gesture is lost.
// Only one drag exists at a time. Shown in phasePreStart and phaseStarted; while hidden it gets
// no pointer events and runs no per-frame step. During the upgrade phase it is shown but takes no
// input, so the player sees the cards and prices an upgrade may change.
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "match/MatchState.h"
#include "placement/Grid.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class Slot;
class UnitGroup;
class UnitSave;

class SlotsController : public engine::Component,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler,
                        public engine::IPointerClickHandler {
public:
    static constexpr float UpgradeBounceScale = 1.15f;

    // Scene data.
    engine::Transform* slotsContainer = nullptr;
    engine::GameObject* gridFullMessage = nullptr;
    // Shown over the slots while a card's group is held: dropping it back on the bar cancels.
    engine::GameObject* cancelHint = nullptr;
    // Dims the bar while the camera still pans to the next building; the cards wait for it.
    engine::CanvasGroup* barGroup = nullptr;
    static constexpr float PanningAlpha = 0.5f;

    const std::vector<Slot*>& Slots() const { return slots_; }
    engine::Ref<Slot> slotSelected;
    engine::Ref<UnitGroup> spawnedUnitGroup;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

    // Where the ray from the main camera through a screen point meets the ground (y = 0).
    static std::optional<glm::vec3> WorldRaycast(glm::vec2 screenPoint);

    // Upgrades of the level; they last as long as this bar, the level's scene.
    // Slot k deals `card` (an owned card) instead of the deck's card.
    void ReplaceSlotCard(int k, UnitSave& card);
    // The next group bought from any slot arrives one level higher (up to the top level).
    void PromoteNextBoughtGroup();
    int PendingPromotions() const { return pendingPromotions_; }
    // Recomputes every slot's price and availability from the coins held.
    void RefreshSlotsFromMoney();
    // A short bounce of slot k, shown when an upgrade changes it.
    void ShowSlotUpgraded(int k);

private:
    void Drag(glm::vec2 mousePos);
    void PickUp(UnitGroup& group);
    void PickUpAfterMerge();
    void EndDrag();
    void CancelPlacing();
    void SetupSlots(bool firstSetup);
    bool IsOverBar(glm::vec2 screenPoint) const;
    bool PlacingAllowed() const;
    // False while the camera pans: the grid is not yet where the player sees it settle.
    bool Settled();
    void OnMatchStateChanged(MatchState oldState, MatchState newState);
    void OnGridUpdated();

    std::vector<Slot*> slots_;
    std::vector<int> slotCardOverrides_;  // per slot: a collection index, or -1 for the deck's card
    int pendingPromotions_ = 0;
    engine::PointerEventData tapEventData_;
    Grid::GridCell* pickUpAfterMerge_ = nullptr;  // pressed while its group was being merged
    std::optional<glm::vec2> releasedWhileMerging_;
    engine::Subscription matchStateChanged_;
    engine::Subscription gridUpdated_;
};

}  // namespace game
