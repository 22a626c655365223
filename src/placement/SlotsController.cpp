/*
 * Turns pointer input into buying, placing, moving and merging unit groups. Cards go through the
 * event handlers, with slotSelected set from the start of the drag to its end; groups already on
 * the grid are polled in Update, which stands aside while slotSelected is set. Both paths keep the
 * held group in spawnedUnitGroup, move it with Drag and finish in EndDrag, which tells a purchase
 * from a move by whether the units were placed before. A gesture starts only while the match state
 * allows placing and the camera is still. Match state and grid events show, hide and refresh the
 * slots.
 */
#include "placement/SlotsController.h"

#include "match/MatchManager.h"

#include <utility>

#include "audio/HapticFeedback.h"
#include "designdata/GameDesignSO.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/Plane.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "foundation/CoroutineUtility.h"
#include "placement/CardGraphics.h"
#include "placement/Grid.h"
#include "placement/Slot.h"
#include "placement/UnitGroup.h"
#include "placement/UnitManager.h"
#include "presentation/CameraController.h"
#include "progress/SaveLoadManager.h"
#include "units/Unit.h"
#include "units/states/DraggedState.h"
#include "units/states/WaitState.h"

namespace game {

namespace {

using MatchState = MatchManager::MatchState;

void SetUnitsDragged(UnitGroup& group) {
    for (const auto& unit : group.Units())
        if (unit) unit->StateMachine().SetState<DraggedState>();
}

}  // namespace

void SlotsController::Awake() {
    engine::Input::SetMultiTouchEnabled(false);
    slots_.clear();
    // Slots are kept in child order; this position is the k used for deck cards and for
    // slotCardOverrides_.
    if (slotsContainer)
        for (engine::Transform* child : slotsContainer->Children())
            if (Slot* slot = child->gameObject().GetComponent<Slot>()) slots_.push_back(slot);
    matchStateChanged_ = MatchManager::OnMatchStateChanged.Subscribe(
        [this](MatchState oldState, MatchState newState) {
            OnMatchStateChanged(oldState, newState);
        });
    gridUpdated_ = Grid::OnGridUpdated.Subscribe([this] { OnGridUpdated(); });
    if (gridFullMessage) gridFullMessage->SetActive(false);
    if (cancelHint) cancelHint->SetActive(false);
    // The subscriptions above are made first and stay in force while the bar is hidden: the
    // phasePreStart event is what shows it.
    gameObject().SetActive(false);
}

void SlotsController::OnDestroy() {
    matchStateChanged_.Unsubscribe();
    gridUpdated_.Unsubscribe();
}

std::optional<glm::vec3> SlotsController::WorldRaycast(glm::vec2 screenPoint) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return std::nullopt;
    const engine::Ray ray = camera->ScreenPointToRay(screenPoint);
    const engine::Plane ground({0, 1, 0}, glm::vec3{0});
    float enter = 0;
    if (!ground.Raycast(ray, enter)) return std::nullopt;
    return ray.GetPoint(enter);
}

bool SlotsController::IsOverBar(glm::vec2 screenPoint) const {
    const auto* rect = GetComponent<engine::RectTransform>();
    return rect && engine::RectangleContainsScreenPoint(*rect, screenPoint);
}

bool SlotsController::PlacingAllowed() const {
    const MatchManager* match = MatchManager::Instance;
    return match && (match->matchState == MatchState::phasePreStart ||
                     match->matchState == MatchState::phaseStarted);
}

void SlotsController::Drag(glm::vec2 mousePos) {
    if (!spawnedUnitGroup || !Grid::Instance) return;
    const std::optional<glm::vec3> ground = WorldRaycast(mousePos);
    if (!ground) return;
    // The ground point is limited to the grid, so a held group stays over some cell wherever the
    // finger goes, raised by one unit.
    const glm::vec3 p = Grid::Instance->ClampPosOnGrid(*ground);
    spawnedUnitGroup->transform().SetPosition(p + glm::vec3{0, 1, 0});
    Grid::Instance->PreviewUnitOnGrid(*spawnedUnitGroup);
}

// Also sets the bar's look, so it has to run every frame to follow the camera. Update sees to that
// except while a slot is selected, as its test of slotSelected comes first.
bool SlotsController::Settled() {
    const bool settled = !CameraController::IsPanning();
    if (barGroup) {
        barGroup->alpha = settled ? 1 : PanningAlpha;
        barGroup->interactable = settled;
    }
    return settled;
}

void SlotsController::OnBeginDrag(engine::PointerEventData& eventData) {
    if (!PlacingAllowed() || !Settled()) return;
    engine::GameObject* under = eventData.pointerPressRaycast.Get();
    Slot* slot = under ? under->GetComponentInParent<Slot>() : nullptr;
    if (!slot) return;
    slotSelected = slot;
    // The slot is selected before it is asked. A refusal clears it again, so the OnDrag and
    // OnEndDrag calls that follow return at once.
    if (!slot->OnBeginDrag(eventData)) {
        slotSelected.Reset();
        return;
    }
    pickUpAfterMerge_ = nullptr;  // a new gesture replaces one still waiting for a merge
    releasedWhileMerging_.reset();
}

// A group is spawned on each exit from the bar. Going back over the bar cancels it but keeps
// slotSelected, so the icon follows the pointer again and a second exit spawns a new group.
void SlotsController::OnDrag(engine::PointerEventData& eventData) {
    Slot* slot = slotSelected.Get();
    if (!slot) return;
    UnitManager* units = UnitManager::Instance();
    if (!spawnedUnitGroup) {
        slot->OnDrag(eventData);
        if (!IsOverBar(eventData.position) && units && slot->UnitData()) {
            // A pending promotion spawns the group at level 1 instead of 0. The count is not
            // lowered here, as the drag may still be cancelled.
            UnitGroup* group = units->SpawnUnits(*slot->UnitData(), pendingPromotions_ > 0 ? 1 : 0);
            spawnedUnitGroup = group;
            SetUnitsDragged(*group);
            slot->OnGroupSpawned();
            group->BeginDrag();
            if (cancelHint) cancelHint->SetActive(true);
        }
    }
    if (spawnedUnitGroup) {
        if (IsOverBar(eventData.position)) {
            CancelPlacing();
            return;
        }
        Drag(eventData.position);
    }
}

void SlotsController::OnEndDrag(engine::PointerEventData&) {
    Slot* slot = slotSelected.Get();
    if (!slot) return;
    const bool holding = static_cast<bool>(spawnedUnitGroup);
    slot->OnEndDrag(holding);
    if (holding && MatchManager::Instance) {
        // The order matters: slot->OnEndDrag has locked the slot, the refresh unlocks it by money
        // alone, and EndDrag then puts the group on the grid, where OnGridUpdated locks every slot
        // if that filled the last cell.
        MatchManager::Instance->BuyUnit(slot->index);
        RefreshSlotsFromMoney();
    }
    EndDrag();
}

void SlotsController::EndDrag() {
    if (UnitGroup* group = spawnedUnitGroup.Get()) {
        const auto& units = group->Units();
        // Units not yet placed mark a purchase; a group picked up from the grid was placed before.
        // This is read before AddUnitToGrid and group->EndDrag act on the group.
        const bool bought = !units.empty() && units.front() && !units.front()->Placed();
        if (bought) {
            // A promotion is used up by the purchase, not by the spawn: with 2 pending, a
            // cancelled drag leaves 2 and a placed group leaves 1.
            if (group->Level() > 0 && pendingPromotions_ > 0) --pendingPromotions_;
            if (Grid::Instance) Grid::Instance->PlayUnitPlacedParticle();
            if (UnitManager* manager = UnitManager::Instance()) manager->Add(*group);
        } else {
            for (const auto& unit : units)
                if (unit) unit->StateMachine().SetState<WaitState>();
        }
        HapticFeedback::Impact(HapticFeedback::ImpactFeedback::Light);
        if (Grid::Instance) Grid::Instance->AddUnitToGrid(*group);
        group->EndDrag();
        MatchManager* match = MatchManager::Instance;
        if (match && match->matchState == MatchState::phasePreStart)
            match->SetMatchState(MatchState::phaseStarted);
    }
    slotSelected.Reset();
    spawnedUnitGroup.Reset();
    if (cancelHint) cancelHint->SetActive(false);
}

// A tap plays a whole drag by itself: begin, one step to a random free cell, and the end one frame
// later. slotSelected stays set in between, so Update and further taps hold off. If the slot
// refuses, the later steps find none selected and do nothing.
void SlotsController::OnPointerClick(engine::PointerEventData& eventData) {
    if (slotSelected || !PlacingAllowed() || !Settled()) return;
    OnBeginDrag(eventData);
    Grid::GridCell* cell = Grid::Instance ? Grid::Instance->GetRandomFreeCell() : nullptr;
    const engine::Camera* camera = engine::Camera::Main();
    if (!cell || !camera) {
        // Nothing to place: leave no slot selected, or the bar would stay locked.
        slotSelected.Reset();
        return;
    }
    // Kept in a member because the delayed call reads it after this method has returned.
    tapEventData_ = eventData;
    const glm::vec3 screen = camera->WorldToScreenPoint(cell->Pos());
    // OnDrag works in screen coordinates, so the cell centre is projected here and Drag casts it
    // back to the ground.
    tapEventData_.position = {screen.x, screen.y};
    OnDrag(tapEventData_);
    CoroutineUtility::FrameDelay(this, [this] { OnEndDrag(tapEventData_); });
}

// Undoes the spawn without ending the gesture: slotSelected is kept. There is no money to give
// back for a card's group, as OnEndDrag buys only on release.
void SlotsController::CancelPlacing() {
    if (Slot* slot = slotSelected.Get()) slot->OnGroupDespawned();
    if (UnitGroup* group = spawnedUnitGroup.Get()) {
        if (UnitManager* manager = UnitManager::Instance()) manager->DespawnUnits(group->Units());
        engine::Destroy(&group->gameObject());
    }
    if (Grid::Instance) Grid::Instance->CancelPlacing();
    spawnedUnitGroup.Reset();
    if (cancelHint) cancelHint->SetActive(false);
}

void SlotsController::PickUp(UnitGroup& group) {
    spawnedUnitGroup = &group;
    // A group still gliding onto its cell follows the finger from now on.
    engine::Tweens::Kill(&group.transform());
    group.BeginDrag();
    // The group leaves its cell before the preview below, so that cell is free to land on again.
    // The event this raises also hides the grid-full message while the group is held.
    if (Grid::Instance) Grid::Instance->RemoveUnitFromGrid(group);
    SetUnitsDragged(group);
    // Previewed at once, so a release in this very frame still has a cell to land on.
    Drag(engine::Input::PointerPosition());
}

// Needs a cell in pickUpAfterMerge_. It returns each frame until the merge is over, then clears
// both waiting fields before acting, so the gesture is played once; it is dropped if the cell's
// group is gone.
void SlotsController::PickUpAfterMerge() {
    UnitGroup* group = pickUpAfterMerge_->unitGroup.Get();
    if (group && group->Merging()) return;
    pickUpAfterMerge_ = nullptr;
    const std::optional<glm::vec2> released = std::exchange(releasedWhileMerging_, std::nullopt);
    if (!group) return;
    PickUp(*group);
    if (!released) return;
    // PickUp has previewed the group at the current pointer; this moves it to where the finger was
    // lifted before it is dropped.
    Drag(*released);
    EndDrag();
}

void SlotsController::Update() {
    if (slotSelected || !Settled() || !PlacingAllowed()) return;
    if (pickUpAfterMerge_) PickUpAfterMerge();
    // A new press forgets what an earlier gesture left behind, including a merge still awaited.
    if (engine::Input::GetPointerDown()) {
        spawnedUnitGroup.Reset();
        pickUpAfterMerge_ = nullptr;
        releasedWhileMerging_.reset();
        const std::optional<glm::vec3> ground = WorldRaycast(engine::Input::PointerPosition());
        Grid::GridCell* cell =
            ground && Grid::Instance ? Grid::Instance->PosToGridCell(*ground) : nullptr;
        if (cell && cell->unitGroup) {
            if (cell->unitGroup->Merging())
                pickUpAfterMerge_ = cell;
            else
                PickUp(*cell->unitGroup);
        }
    }
    if (engine::Input::GetPointer() && spawnedUnitGroup) Drag(engine::Input::PointerPosition());
    // A release with nothing held also ends in EndDrag, which then just clears the references and
    // hides the hint.
    if (engine::Input::GetPointerUp()) {
        if (pickUpAfterMerge_)
            releasedWhileMerging_ = engine::Input::PointerPosition();
        else
            EndDrag();
    }
}

// A slot takes its swapped card if the stored index is within the collection, otherwise the deck's
// card k. slotCardOverrides_ is empty until the first swap, hence the size test. A card without a
// UnitSO leaves the slot as it was.
void SlotsController::SetupSlots(bool firstSetup) {
    SaveLoadManager* save = SaveLoadManager::Instance;
    if (!save) return;
    auto& collection = save->playerSave.currentCollectionList;
    for (std::size_t k = 0; k < slots_.size(); ++k) {
        const int swapped = k < slotCardOverrides_.size() ? slotCardOverrides_[k] : -1;
        UnitSave& card = swapped >= 0 && swapped < static_cast<int>(collection.size())
                             ? collection[static_cast<std::size_t>(swapped)]
                             : save->playerSave.GetDeckUnitSave(static_cast<int>(k));
        if (const UnitSO* unitSO = card.UnitSO()) slots_[k]->Setup(*unitSO, firstSetup, &card);
    }
}

// The card must be an element of currentCollectionList, as its index comes from pointer
// subtraction: the card at data() + 7 gives 7. Unlike a pointer, the index survives a reallocation
// of the list, and SetupSlots uses it to deal the same card again in later phases.
void SlotsController::ReplaceSlotCard(int k, UnitSave& card) {
    SaveLoadManager* save = SaveLoadManager::Instance;
    if (!save || k < 0 || k >= static_cast<int>(slots_.size()) || !card.UnitSO()) return;
    const auto& collection = save->playerSave.currentCollectionList;
    // Only entries added by the resize become -1, so earlier swaps are kept.
    slotCardOverrides_.resize(slots_.size(), -1);
    slotCardOverrides_[static_cast<std::size_t>(k)] = static_cast<int>(&card - collection.data());
    slots_[static_cast<std::size_t>(k)]->Setup(*card.UnitSO(), false, &card);
    ShowSlotUpgraded(k);
}

// Promotions add up as purchases, not as levels: two pending ones raise two bought groups by one
// level each.
void SlotsController::PromoteNextBoughtGroup() {
    ++pendingPromotions_;
    for (int k = 0; k < static_cast<int>(slots_.size()); ++k) ShowSlotUpgraded(k);
}

void SlotsController::ShowSlotUpgraded(int k) {
    if (k < 0 || k >= static_cast<int>(slots_.size())) return;
    engine::Transform& t = slots_[static_cast<std::size_t>(k)]->transform();
    // A bounce cut short would leave the card part-way, so the scale goes back to 1 before the new
    // one starts: 0.15 s up to 1.15, then 0.35 s back, half a second in all.
    engine::Tweens::Kill(&t);
    t.SetLocalScale(glm::vec3(1));
    engine::Sequence bounce = engine::Tweens::NewSequence(&gameObject());
    bounce.Append(
        engine::Tweens::Scale(t, UpgradeBounceScale, 0.15f).SetEase(engine::Ease::OutQuad));
    bounce.Append(engine::Tweens::Scale(t, 1, 0.35f).SetEase(engine::Ease::OutBack));
}

// Looks at money alone, not at a full grid. Holding exactly the price is enough: 10 coins for a
// cost of 10 enable the slot.
void SlotsController::RefreshSlotsFromMoney() {
    const MatchManager* match = MatchManager::Instance;
    if (!match) return;
    for (Slot* slot : slots_) {
        const int cost = match->UnitUsageCost(slot->index);
        slot->SetSlotEnabledState(match->CurrentMoney() >= cost);
        if (slot->CardGraphics()) slot->CardGraphics()->UpdateUsageCostText(cost);
    }
}

// A full grid locks every slot whatever the money held; without a match they are locked too.
void SlotsController::OnGridUpdated() {
    const bool full = Grid::Instance && Grid::Instance->IsGridFull();
    if (gridFullMessage) gridFullMessage->SetActive(full);
    const MatchManager* match = MatchManager::Instance;
    for (Slot* slot : slots_)
        slot->SetSlotEnabledState(!full && match &&
                                  match->CurrentMoney() >= match->UnitUsageCost(slot->index));
}

void SlotsController::OnMatchStateChanged(MatchState oldState, MatchState newState) {
    switch (newState) {
        case MatchState::phasePreStart:
            gameObject().SetActive(true);
            // Later phases skip this, as phaseEnded has already dealt the cards again.
            if (oldState == MatchState::menu) SetupSlots(true);
            break;
        case MatchState::phasePlayed:
            // The awaited cell belongs to a grid that empties itself when the fight starts, and
            // the hidden bar runs no Update to finish the wait.
            pickUpAfterMerge_ = nullptr;
            releasedWhileMerging_.reset();
            gameObject().SetActive(false);
            break;
        case MatchState::phaseEnded:
            pickUpAfterMerge_ = nullptr;
            releasedWhileMerging_.reset();
            CancelPlacing();
            gameObject().SetActive(false);
            SetupSlots(false);
            break;
        case MatchState::upgradePhaseStarted:
            gameObject().SetActive(true);
            break;
        default:
            break;
    }
}

}  // namespace game
