#pragma once
// Internal to the tween module: the one tween manager. It owns the record pool, plays every tween
// and sequence once per frame in the Tweens phase, and kills them by handle, by target or all at
// once. Tween, Sequence and Tweens are its public face; nothing outside engine/tween includes
// this.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenPool.h"
#include "engine/tween/TweenProperties.h"

namespace engine {

class Object;
class Transform;

class TweenManager {
public:
    static TweenManager& Get();

    static constexpr std::uint32_t kRecordsUpFront = 1024;
    static constexpr std::size_t kElementsUpFront = 2;

    tween::TweenPool records;

    tween::Record* Find(std::uint32_t index, std::uint32_t generation) {
        return records.Find(index, generation);
    }
    tween::Record* FindAlive(const Tween& t) {
        tween::Record* r = records.Find(t.index_, t.generation_);
        return r && records.Live(*r) ? r : nullptr;
    }

    Tween Make(tween::Property property, float duration, Transform* transform, const void* target,
               const Object* guard);
    Tween MakeTransform(tween::Property property, Transform& transform, glm::vec4 end,
                        float duration);
    template <class T>
    Tween MakeValue(std::function<T()> getter, std::function<void(T)> setter, T end, float duration,
                    Object* owner);
    Tween MakeSequence(Object* owner);

    // Stops one record; complete: first jump to its end and call OnComplete.
    void KillRecord(std::uint32_t index, bool complete);
    // Plays a single tween again from the start of its delay; false (nothing done) for one no
    // longer alive, a sequence or a sequence's element.
    bool Restart(const Tween& t);
    // Takes `tween` into the sequence at `at` seconds from its start.
    void AddElement(const Tween& sequence, double at, const Tween& tween);
    // An interval or (with a callback) a callback into the sequence.
    void AddPlain(const Tween& sequence, double at, double duration,
                  std::function<void()> callback);
    double Length(const Tween& sequence);
    double LastInsertTime(const Tween& sequence);

    int KillTarget(const void* target, bool complete);
    bool IsTweening(const void* target) const;
    int KillEverything(bool complete);
    std::size_t ActiveCount() const;

private:
    TweenManager();
    void Update();
    void Clear();
    bool GuardLost(tween::Record& r);
    // Puts the tween where it is `time` seconds after it began playing (delay included).
    // Returns true when it has run its whole length.
    bool Goto(std::uint32_t index, double time);
    bool GotoSequence(std::uint32_t index, double time);
    // Plays the elements of pass `pass` up to `within` seconds into the pass.
    void Sweep(std::uint32_t index, std::int64_t pass, double within);
    void PlayElement(tween::Element& e, double local, bool ends, bool forward);

    std::vector<std::uint32_t> active_;  // playing by themselves, in creation order
    std::vector<std::uint32_t> added_;   // made since the last update started
    std::vector<std::uint32_t> killList_;
    Subscription step_;
    Subscription reset_;
};

template <class T>
Tween TweenManager::MakeValue(std::function<T()> getter, std::function<void(T)> setter, T end,
                              float duration, Object* owner) {
    Tween t = Make(tween::Property::Value, duration, nullptr, owner, owner);
    tween::Record& r = records[t.index_];
    r.accessor = tween::Accessor<T>{std::move(getter), std::move(setter)};
    r.to = tween::Widen(end);
    return t;
}

}  // namespace engine
