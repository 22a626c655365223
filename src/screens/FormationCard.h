#pragma once
// FormationCard: one card of the formation editor, in a holder of the formation row or of the
// reserve. Dragging it over a card of the other area makes that card wobble as the swap target;
// releasing there swaps the two (FormationController::SwapCards), releasing anywhere else
// snaps it back into its holder.
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class Transform;
}

namespace game {

class CardGraphics;
class UnitSave;
struct UnitSO;

class FormationCard : public engine::Component,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
public:
    static constexpr float WobbleDegrees = 5;
    static constexpr float WobbleHalfSeconds = 0.2f;

    const UnitSO* UnitData() const { return unitData_; }
    game::CardGraphics* CardGraphics() const { return cardGraphics_; }

    glm::vec2 iconBeginDragDelta{0};
    FormationCard* lastOverlappedCard = nullptr;
    bool dragging = false;
    engine::Sequence rotationSeq;
    engine::Transform* originalParent = nullptr;  // the holder the card belongs to
    int cardIndexInCollection = 0;

    void Awake() override;
    void Setup(const UnitSave& unitSave, int indexInCollection);

    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;

    // The wobble of a swap target: +5 and -5 degrees about the view axis, over and over.
    void PlayRotationAnim();
    // Stops the wobble and sets the card straight again.
    void StopRotationAnim();

private:
    const UnitSO* unitData_ = nullptr;
    game::CardGraphics* cardGraphics_ = nullptr;
};

}  // namespace game
