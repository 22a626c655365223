/*
 * Lets game code make and steer tweens through small handles: each holds a slot index and a
 * generation, and its calls look up the record in the one TweenManager, which owns and plays it.
 * The Tweens factories make a record, the setters fill it in, and the manager's Update moves it
 * later. On an ended tween the setters change nothing but still return the handle, so chains go
 * on. Set delay and loops before Append, which fixes an element's length.
 */
#include "engine/tween/Tween.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenTimeline.h"

namespace engine {

using namespace tween;

namespace {
TweenManager& Manager() {
    return TweenManager::Get();
}

// Unpacks the value Completion packed. A missing record counts as finished, so a routine waiting
// on a tween whose slot was released wakes up instead of hanging.
bool TweenFinished(std::uint64_t context) {
    Record* r = Manager().Find(static_cast<std::uint32_t>(context & 0xFFFFFFFFu),
                               static_cast<std::uint32_t>(context >> 32));
    return !r || !r->alive;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Tween handle

bool Tween::IsActive() const {
    return Manager().FindAlive(*this) != nullptr;
}

Tween& Tween::SetDelay(float seconds) {
    if (Record* r = Manager().FindAlive(*this)) r->delay = static_cast<float>(SaneSeconds(seconds));
    return *this;
}

Tween& Tween::SetEase(Ease ease, float parameter, float period) {
    if (Record* r = Manager().FindAlive(*this)) {
        r->ease = ease;
        r->easeParameter = parameter;
        r->easePeriod = period;
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (Record* r = Manager().FindAlive(*this)) {
        r->loops = loops;
        r->loopType = type;
    }
    return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool unscaled) {
    if (Record* r = Manager().FindAlive(*this)) r->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetTarget(const void* target) {
    // Goes through the pool because Kill and IsTweening walk its chain of records per target,
    // which writing the field alone would not update. The object whose death ends the tween stays
    // the same.
    if (Manager().FindAlive(*this)) Manager().records.SetTarget(index_, target);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (Record* r = Manager().FindAlive(*this)) r->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (Record* r = Manager().FindAlive(*this)) r->onUpdate = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    // KillRecord clears the alive mark but does not free the slot; Update does that for a lone
    // tween, so killing from a callback does not upset a running pass.
    if (Manager().FindAlive(*this)) Manager().KillRecord(index_, complete);
}

bool Tween::Restart() {
    return Manager().Restart(*this);
}

float Tween::Duration() const {
    // Find, unlike FindAlive, can return an ended record, so the length stays readable until the
    // slot is released; after that it is 0.
    const Record* r = Manager().Find(index_, generation_);
    return r ? static_cast<float>(TotalLength(*r)) : 0.0f;
}

float Tween::Elapsed() const {
    const Record* r = Manager().Find(index_, generation_);
    return r ? static_cast<float>(r->elapsed) : 0.0f;
}

WaitUntil Tween::Completion() const {
    // Index 5 with generation 2 becomes 0x200000005. The cast comes first because shifting a
    // 32-bit value by 32 is undefined.
    return {&TweenFinished, (static_cast<std::uint64_t>(generation_) << 32) | index_};
}

// ---------------------------------------------------------------------------------------------
// Sequence

Sequence& Sequence::Append(Tween tween) {
    // The end is the latest end among the elements, not that of the last one added: after a 1 s
    // tween and a 0.2 s one inserted at 0, the next starts at 1. If the sequence is no longer
    // live, the tween is left to play by itself.
    Manager().AddElement(*this, Manager().Length(*this), tween);
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    Manager().AddElement(*this, Manager().LastInsertTime(*this), tween);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
    // This also moves the time Join uses, and may leave a gap: 0.5 s inserted at 2 into an empty
    // sequence makes it 2.5 s long.
    Manager().AddElement(*this, SaneSeconds(atSeconds), tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    Manager().AddPlain(*this, Manager().Length(*this), seconds, nullptr);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    // Takes no time, so an Append after it starts at the same moment. Elements are visited in the
    // order added, so the callback fires before that tween's first step.
    Manager().AddPlain(*this, Manager().Length(*this), 0, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    Manager().AddPlain(*this, SaneSeconds(atSeconds), 0, std::move(callback));
    return *this;
}

// ---------------------------------------------------------------------------------------------
// Tweens

Tween Tweens::Move(Transform& t, glm::vec3 end, float d) {
    return Manager().MakeTransform(Property::Position, t, Widen(end), d);
}
Tween Tweens::MoveX(Transform& t, float end, float d) {
    return Manager().MakeTransform(Property::PositionX, t, Widen(end), d);
}
Tween Tweens::MoveY(Transform& t, float end, float d) {
    return Manager().MakeTransform(Property::PositionY, t, Widen(end), d);
}
Tween Tweens::MoveZ(Transform& t, float end, float d) {
    return Manager().MakeTransform(Property::PositionZ, t, Widen(end), d);
}
Tween Tweens::LocalMove(Transform& t, glm::vec3 end, float d) {
    return Manager().MakeTransform(Property::LocalPosition, t, Widen(end), d);
}
Tween Tweens::LocalMoveX(Transform& t, float end, float d) {
    return Manager().MakeTransform(Property::LocalPositionX, t, Widen(end), d);
}
Tween Tweens::LocalMoveY(Transform& t, float end, float d) {
    return Manager().MakeTransform(Property::LocalPositionY, t, Widen(end), d);
}
Tween Tweens::LocalMoveZ(Transform& t, float end, float d) {
    return Manager().MakeTransform(Property::LocalPositionZ, t, Widen(end), d);
}
Tween Tweens::LocalRotate(Transform& t, glm::vec3 endEulerDegrees, float d, RotateMode mode) {
    // Going from 0 to 720 degrees about one axis turns twice as Euler but not at all as Shortest,
    // since both orientations are the same.
    return Manager().MakeTransform(
        mode == RotateMode::Shortest ? Property::RotateShortest : Property::RotateEuler, t,
        Widen(endEulerDegrees), d);
}
Tween Tweens::Scale(Transform& t, float end, float d) {
    return Manager().MakeTransform(Property::Scale, t, Widen(glm::vec3(end)), d);
}
Tween Tweens::Scale(Transform& t, glm::vec3 end, float d) {
    return Manager().MakeTransform(Property::Scale, t, Widen(end), d);
}
Tween Tweens::ScaleX(Transform& t, float end, float d) {
    return Manager().MakeTransform(Property::ScaleX, t, Widen(end), d);
}
Tween Tweens::ScaleY(Transform& t, float end, float d) {
    return Manager().MakeTransform(Property::ScaleY, t, Widen(end), d);
}
Tween Tweens::ScaleZ(Transform& t, float end, float d) {
    return Manager().MakeTransform(Property::ScaleZ, t, Widen(end), d);
}

Tween Tweens::ShakeRotation(Transform& t, float duration, glm::vec3 strength, int vibrato,
                            float randomness, bool fadeOut, ShakeRandomness mode) {
    TweenManager& m = Manager();
    Tween tween = m.MakeTransform(Property::Shake, t, glm::vec4(0), duration);
    Record& r = m.records[tween.index_];
    r.strength = strength;
    r.vibrato = vibrato < 1 ? 1 : vibrato;
    r.randomness = randomness;
    r.fadeOut = fadeOut;
    r.shakeMode = mode;
    return tween;
}

Tween Tweens::ShakeRotation(Transform& t, float duration, float strength, int vibrato,
                            float randomness, bool fadeOut, ShakeRandomness mode) {
    return ShakeRotation(t, duration, glm::vec3(strength), vibrato, randomness, fadeOut, mode);
}

// Without an owner no object's death ends the tween, so whatever the functions capture must
// outlive it or the tween must be killed first.
Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                 float duration, Object* owner) {
    return Manager().MakeValue(std::move(getter), std::move(setter), end, duration, owner);
}
Tween Tweens::To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
                 glm::vec2 end, float duration, Object* owner) {
    return Manager().MakeValue(std::move(getter), std::move(setter), end, duration, owner);
}
Tween Tweens::To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                 glm::vec3 end, float duration, Object* owner) {
    return Manager().MakeValue(std::move(getter), std::move(setter), end, duration, owner);
}
Tween Tweens::To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter,
                 glm::vec4 end, float duration, Object* owner) {
    return Manager().MakeValue(std::move(getter), std::move(setter), end, duration, owner);
}

Sequence Tweens::NewSequence(Object* owner) {
    // The same index and generation are wrapped again as a Sequence, so both handles name one
    // record. Left empty, it completes at its first update once any delay is over.
    const Tween t = Manager().MakeSequence(owner);
    return Sequence(t.index_, t.generation_);
}

int Tweens::Kill(const void* target, bool complete) {
    // A sequence made without an owner carries a null target, so null is refused here instead of
    // being looked up.
    return target ? Manager().KillTarget(target, complete) : 0;
}
bool Tweens::IsTweening(const void* target) {
    return target && Manager().IsTweening(target);
}
int Tweens::KillAll(bool complete) {
    // Elements are skipped, so a sequence of three tweens counts as one.
    return Manager().KillEverything(complete);
}
std::size_t Tweens::ActiveCount() {
    return Manager().ActiveCount();
}

}  // namespace engine
