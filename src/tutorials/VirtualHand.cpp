/*
 * Plays press, drag and release gestures as tweens on a hand image and a tap ring, each gesture a
 * coroutine that waits for its last tween. Press ends with the hand shrunk and the ring at full
 * size, which is the pose Release starts from, and DragFromTo joins the two with a move between
 * them. The gestures share the same transforms and images, and Hide finds their tweens by those
 * targets.
 */
#include "tutorials/VirtualHand.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

using engine::Tweens;

VirtualHand* VirtualHand::instance = nullptr;

namespace {

constexpr float kPressedScale = 0.8f;
constexpr float kPressSeconds = 0.3f;
constexpr float kTapDelay = 0.2f;
constexpr float kReleaseSeconds = 0.3f;

// Tweens the alpha through a getter and a setter, which name no target by themselves. Setting the
// image as target is what lets Hide stop the fade with Kill(tapImage_).
engine::Tween FadeTo(engine::Image& image, float alpha, float duration) {
    engine::Image* target = &image;
    return Tweens::To([target] { return target->alpha(); },
                      [target](float a) { target->SetAlpha(a); }, alpha, duration,
                      &image.gameObject())
        .SetTarget(target);
}

}  // namespace

void VirtualHand::Awake() {
    BF_ASSERT(hand && tap, "the hand layout sets both the hand and its tap ring");
    handImage_ = hand->gameObject().GetComponent<engine::Image>();
    tapImage_ = tap->gameObject().GetComponent<engine::Image>();
    BF_ASSERT(handImage_ && tapImage_, "the hand and the tap ring carry an image each");
    tap->transform().SetLocalScale(glm::vec3(0));
    tapImage_->SetEnabled(false);
    instance = this;
    // Comes after both images are fetched, because Hide writes to them without a null check.
    Hide();
}

void VirtualHand::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void VirtualHand::Show() {
    handImage_->SetEnabled(true);
}

void VirtualHand::Hide() {
    // Scales and moves are killed by transform, fades by image, so each part needs both calls.
    // Positions, scales and alpha stay where they stopped.
    Tweens::Kill(&hand->transform());
    Tweens::Kill(handImage_);
    Tweens::Kill(&tap->transform());
    Tweens::Kill(tapImage_);
    handImage_->SetEnabled(false);
    tapImage_->SetEnabled(false);
}

void VirtualHand::Teleport(glm::vec2 position) {
    hand->transform().SetPosition({position.x, position.y, 0});
}

engine::Routine VirtualHand::Press() {
    tap->transform().SetLocalScale(glm::vec3(0));
    tapImage_->SetAlpha(1);
    tapImage_->SetEnabled(true);
    Tweens::Scale(hand->transform(), kPressedScale, kPressSeconds)
        .SetEase(engine::Ease::InOutCubic);
    engine::Tween ring = Tweens::Scale(tap->transform(), 1, kPressSeconds)
                             .SetEase(engine::Ease::OutBack)
                             .SetDelay(kTapDelay);
    // The ring starts 0.2 s late and grows for 0.3 s, so it ends at 0.5 s, after the hand's 0.3 s
    // shrink. Waiting for the ring therefore covers both.
    co_await ring.Completion();
}

engine::Routine VirtualHand::Release(float delay) {
    // Sets the pressed pose outright, so a release also looks right without a press before it.
    hand->transform().SetLocalScale(glm::vec3(kPressedScale));
    tap->transform().SetLocalScale(glm::vec3(1));
    tapImage_->SetAlpha(1);
    tapImage_->SetEnabled(true);
    FadeTo(*tapImage_, 0, kReleaseSeconds).SetEase(engine::Ease::InOutCubic).SetDelay(delay);
    engine::Tween lift = Tweens::Scale(hand->transform(), 1, kReleaseSeconds)
                             .SetEase(engine::Ease::InOutCubic)
                             .SetDelay(delay);
    // The fade has the same delay and length as the lift, so one wait serves both before the ring
    // is switched off.
    co_await lift.Completion();
    tapImage_->SetEnabled(false);
}

engine::Routine VirtualHand::DragFromTo(glm::vec2 startPos, glm::vec2 endPos, float time) {
    // A move left over from an earlier drag would go on pulling the hand away from startPos during
    // the press.
    tween_.Kill();
    Teleport(startPos);
    co_await Press();
    tween_ = Tweens::Move(hand->transform(), {endPos.x, endPos.y, 0}, time)
                 .SetEase(engine::Ease::InOutCubic);
    co_await tween_.Completion();
    co_await Release(0);
}

// The image pointer is null until Awake, and the hand counts as hidden until then.
bool VirtualHand::Shown() const {
    return handImage_ && handImage_->Enabled();
}

glm::vec2 VirtualHand::Position() const {
    const glm::vec3 p = hand->transform().Position();
    return {p.x, p.y};
}

}  // namespace game
