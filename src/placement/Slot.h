#pragma once
// Slot: one card of the slot bar, with its card face. Only the bar (SlotsController) calls it.
// A slot is available when its card may be dragged now: affordable, and the grid not full.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {
struct PointerEventData;
}

namespace game {

class CardGraphics;
class UnitSave;
struct UnitSO;

class Slot : public engine::Component {
public:
    int index = 0;  // scene data: the price index, equal to the slot's position in the bar

    const UnitSO* UnitData() const { return unitData_; }
    game::CardGraphics* CardGraphics() const { return cardGraphics_; }

    glm::vec2 iconBeginDragDelta{0};
    bool slotAvailable = false;
    int usagesLeft = 0;

    void Awake() override;

    // Shows the card; refreshUsagesLeft adds the card's uses to those left instead of resetting.
    void Setup(const UnitSO& unitSO, bool refreshUsagesLeft, const UnitSave* unitSave);
    // Accepts (and remembers where the pointer holds the icon) when the slot is available.
    bool OnBeginDrag(const engine::PointerEventData& eventData);
    // The icon follows the pointer.
    void OnDrag(const engine::PointerEventData& eventData);
    // The icon returns home; a placed unit leaves the slot unavailable until the bar says again.
    void OnEndDrag(bool unitPlaced);
    void OnGroupSpawned();
    void OnGroupDespawned();
    // The icon is grey exactly when not enabled.
    void SetSlotEnabledState(bool enabled);

private:
    const UnitSO* unitData_ = nullptr;
    game::CardGraphics* cardGraphics_ = nullptr;
};

}  // namespace game
