#pragma once
// Tweens: values that move from where they are to an end value over a duration, on an ease
// curve, advanced once per frame in the Tweens phase (after routines, before navigation).
//
//   Tween t = Tweens::LocalMoveY(model, -7, 1).SetEase(Ease::InSine).SetDelay(0.5f);
//   t.OnComplete([this] { ... });
//   co_await t.Completion();             // inside a routine
//
//   Sequence s = Tweens::NewSequence(this);
//   s.Append(Tweens::Scale(tr, 0, 0.3f));       // starts at the end of the sequence so far
//   s.Join(Tweens::Move(tr, {0, 1, 0}, 0.3f));  // starts with the element added last
//   s.AppendInterval(0.1f);
//   s.AppendCallback([] { ... });
//
// Timing rules:
// - A tween plays from the first tween update after it was made: one made before the Tweens
//   phase of a frame (in Update or a routine) advances in that same frame by that frame's delta;
//   one made later (LateUpdate, a tween callback) first advances in the next frame. Nothing
//   moves inside the call that makes it; a duration of 0 lands at that first update.
// - Start values are read when the tween starts (after its delay; inside a sequence, when the
//   sequence reaches it), so a tween appended after another continues from where that one ends.
// - Time is scaled game time unless SetIgnoreTimeScale(true).
// - A transform tween belongs to the transform's object; a getter/setter tween to the `owner`
//   passed in. When that object is destroyed the tween is killed silently (no callback).
//
// Tween and Sequence are small handles. A handle stays safe to use after its tween ended or was
// killed: every call on it then does nothing and IsActive() is false.
#include <cstdint>
#include <functional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"

namespace engine {

class Object;
class Transform;

enum class LoopType {
    Restart,  // every loop plays from the start value to the end value
    Yoyo,     // odd loops play backwards, from the end value to the start value
};

enum class RotateMode {
    Shortest,  // along the shortest turn between the two orientations
    Euler,     // each Euler angle from its current value to the given one, as given (may turn
               // the long way round or past a full turn)
};

enum class ShakeRandomness {
    Full,      // every swing picks a new random direction
    Harmonic,  // swings alternate around one direction, more regularly
};

class Tween {
public:
    Tween() = default;

    // Not yet complete and not killed (also true while waiting out its delay).
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }

    // Settings; call them before the tween starts playing (the frame it is made).
    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease, float parameter = -1.0f, float period = kDefaultPeriod);
    // loops < 0: forever. 0 and 1 both play once.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetIgnoreTimeScale(bool unscaled = true);
    // What Tweens::Kill(target) and IsTweening(target) match this tween by (see Tweens).
    Tween& SetTarget(const void* target);
    // Called once when the tween completes (also by Kill(true) / Complete()); not when killed
    // without completing or when its object dies.
    Tween& OnComplete(std::function<void()> callback);
    // Called after every update that changed the value.
    Tween& OnUpdate(std::function<void()> callback);

    // Stops the tween. complete: first jump to the end (as if it had run out; infinite loops end
    // their current loop) and call OnComplete.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    // Plays it again from the start of its delay, as a tween made now with the same settings
    // would play (start values are read again when the delay is over), without making one: no
    // record to find and fill, no target to file it under. Nothing happens to a tween no longer
    // active, a sequence or a sequence's element: false. Restarted from a tween's callback, it
    // may count the update that called it.
    bool Restart();

    // Delay + duration x loops (one loop when infinite). For a sequence, its elements' span.
    float Duration() const;
    // Seconds played so far, delay included.
    float Elapsed() const;

    // co_await tween.Completion() in a routine: resumes on the first frame after the tween is no
    // longer active (completed or killed), at the earliest the next frame. Does not allocate.
    WaitUntil Completion() const;

    bool operator==(const Tween& other) const = default;

protected:
    friend class Tweens;
    friend class Sequence;
    friend class TweenManager;
    Tween(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;  // 0 never names a live tween
};

// A timeline of tweens, intervals and callbacks, played as one tween: delay and loops apply to
// the whole, SetEase does not (elements keep their own eases). Build it before it first plays
// (in the frame it is made). An element added is owned by the sequence and no longer plays by
// itself; its settings are fixed when it is added (its length is read then), and infinite loops
// play once inside a sequence. "The element added last" counts intervals and callbacks too, so
// tweens joined after an interval start with that interval. Callbacks fire on forward passes
// only (not on the way back of a yoyo loop).
class Sequence : public Tween {
public:
    Sequence() = default;

    // Places `tween` at the current end of the sequence.
    Sequence& Append(Tween tween);
    // Places `tween` at the start time of the element added last (0 when none).
    Sequence& Join(Tween tween);
    // Places `tween` at `atSeconds` from the start of the sequence.
    Sequence& Insert(float atSeconds, Tween tween);
    // Extends the sequence by `seconds` of nothing.
    Sequence& AppendInterval(float seconds);
    // Calls `callback` when the sequence reaches its current end.
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

private:
    friend class Tweens;
    using Tween::Tween;
};

class Tweens {
public:
    // World position, whole or one axis.
    static Tween Move(Transform& transform, glm::vec3 end, float duration);
    static Tween MoveX(Transform& transform, float end, float duration);
    static Tween MoveY(Transform& transform, float end, float duration);
    static Tween MoveZ(Transform& transform, float end, float duration);
    // Local position, whole or one axis.
    static Tween LocalMove(Transform& transform, glm::vec3 end, float duration);
    static Tween LocalMoveX(Transform& transform, float end, float duration);
    static Tween LocalMoveY(Transform& transform, float end, float duration);
    static Tween LocalMoveZ(Transform& transform, float end, float duration);
    // Local rotation to the given Euler angles in degrees.
    static Tween LocalRotate(Transform& transform, glm::vec3 endEulerDegrees, float duration,
                             RotateMode mode = RotateMode::Shortest);
    // Local scale, uniform, whole or one axis.
    static Tween Scale(Transform& transform, float end, float duration);
    static Tween Scale(Transform& transform, glm::vec3 end, float duration);
    static Tween ScaleX(Transform& transform, float end, float duration);
    static Tween ScaleY(Transform& transform, float end, float duration);
    static Tween ScaleZ(Transform& transform, float end, float duration);
    // Shakes the local rotation around its value at the start and returns to it at the end.
    // strength: largest swing in degrees per axis; vibrato: swings per second; randomness:
    // 0 to 180 degrees of change in direction between swings; fadeOut: swings shrink to 0.
    static Tween ShakeRotation(Transform& transform, float duration, glm::vec3 strength,
                               int vibrato = 10, float randomness = 90, bool fadeOut = true,
                               ShakeRandomness mode = ShakeRandomness::Full);
    // The same strength on every axis.
    static Tween ShakeRotation(Transform& transform, float duration, float strength,
                               int vibrato = 10, float randomness = 90, bool fadeOut = true,
                               ShakeRandomness mode = ShakeRandomness::Full);

    // Any value through a getter and a setter (UI colours, fills, anchors, shader values...).
    // `owner` (may be null) is the tween's target and the object whose death kills it.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
                    float duration, Object* owner = nullptr);
    static Tween To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
                    glm::vec2 end, float duration, Object* owner = nullptr);
    static Tween To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                    glm::vec3 end, float duration, Object* owner = nullptr);
    // Colours: linear RGBA.
    static Tween To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter,
                    glm::vec4 end, float duration, Object* owner = nullptr);

    // An empty sequence; `owner` as for To.
    static Sequence NewSequence(Object* owner = nullptr);

    // The target of a tween is the Transform for transform tweens, else the `owner` given (or
    // whatever SetTarget set). Tweens inside sequences count too. Returns how many were killed.
    static int Kill(const void* target, bool complete = false);
    static bool IsTweening(const void* target);
    static int KillAll(bool complete = false);
    // Tweens and sequences playing by themselves (not counting sequence elements).
    static std::size_t ActiveCount();
};

}  // namespace engine
