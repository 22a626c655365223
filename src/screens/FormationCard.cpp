/*
 * Carries one card through a drag. OnBeginDrag lifts it out of its holder, OnDrag moves it and
 * asks FormationController for the nearest swap target, and OnEndDrag either hands both cards to
 * SwapCards or returns this one to originalParent. That pointer keeps naming the holder during the
 * drag, so the way back is known while the card hangs under the editor.
 */
#include "screens/FormationCard.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "placement/CardGraphics.h"
#include "progress/UnitSave.h"
#include "screens/FormationController.h"

namespace game {

void FormationCard::Awake() {
    cardGraphics_ = GetComponent<game::CardGraphics>();
    originalParent = transform().Parent();
}

void FormationCard::Setup(const UnitSave& unitSave, int indexInCollection) {
    cardIndexInCollection = indexInCollection;
    unitData_ = unitSave.UnitSO();
    // Setup does not depend on Awake having run first.
    if (!cardGraphics_) cardGraphics_ = GetComponent<game::CardGraphics>();
    if (!cardGraphics_ || !unitData_) return;
    cardGraphics_->SetupGraphics(nullptr, *unitData_, -1, &unitSave);
    cardGraphics_->SetupForFormation();
}

void FormationCard::OnBeginDrag(engine::PointerEventData& data) {
    FormationController* editor = FormationController::Instance;
    if (!editor || editor->DragDisabled()) return;
    const glm::vec3 icon = cardGraphics_ && cardGraphics_->icon
                               ? cardGraphics_->icon->transform().Position()
                               : transform().Position();
    // Grab offset from the icon: pressed at (110, 220) with the icon at (100, 200) gives (10, 20),
    // so a pointer at (150, 260) puts the card at (140, 240).
    iconBeginDragDelta = data.position - glm::vec2(icon);
    // Above both areas while it travels.
    transform().SetParent(&editor->transform(), true);
    dragging = true;
}

void FormationCard::OnDrag(engine::PointerEventData& data) {
    // A drag refused in OnBeginDrag leaves the flag false, so its later events do nothing.
    if (!dragging) return;
    const glm::vec2 p = data.position - iconBeginDragDelta;
    transform().SetPosition({p.x, p.y, 0});
    FormationCard* target = FormationController::Instance->GetOverlappingCard(*this);
    // Acting only on a change of target lets the wobble run on instead of being touched at every
    // pointer move.
    if (target != lastOverlappedCard) {
        if (lastOverlappedCard) lastOverlappedCard->StopRotationAnim();
        if (target) target->PlayRotationAnim();
        lastOverlappedCard = target;
    }
}

void FormationCard::OnEndDrag(engine::PointerEventData&) {
    if (!dragging) return;
    if (lastOverlappedCard) {
        lastOverlappedCard->StopRotationAnim();
        FormationController::Instance->SwapCards(*this, *lastOverlappedCard);
    } else {
        transform().SetParent(originalParent, false);
        transform().SetLocalPosition(glm::vec3(0));
    }
    lastOverlappedCard = nullptr;
    dragging = false;
}

void FormationCard::PlayRotationAnim() {
    if (rotationSeq.IsActive()) return;
    rotationSeq = engine::Tweens::NewSequence(&gameObject());
    rotationSeq.Append(
        engine::Tweens::LocalRotate(transform(), {0, 0, WobbleDegrees}, WobbleHalfSeconds));
    rotationSeq.Append(
        engine::Tweens::LocalRotate(transform(), {0, 0, -WobbleDegrees}, WobbleHalfSeconds));
    rotationSeq.SetLoops(-1, engine::LoopType::Restart);
}

void FormationCard::StopRotationAnim() {
    if (!rotationSeq.IsActive()) return;
    rotationSeq.Kill();
    rotationSeq = {};
    // The wobble can be cut off mid-swing, so the angle is reset; glm takes w first, which makes
    // this the identity rotation.
    transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
}

}  // namespace game
