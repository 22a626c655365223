#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenTimeline.h"

namespace engine {

using namespace tween;

TweenManager& TweenManager::Get() {
    static TweenManager manager;
    return manager;
}

TweenManager::TweenManager() {
    step_ = FrameLoop::AddSystem(FramePhase::Tweens, [this] { Update(); });
    reset_ = FrameLoop::OnReset().Subscribe([this] { Clear(); });
    // A stat upgrade or a group's return sets off several tweens on every unit of the army at
    // once, well beyond a fight's steady use: room for them is made up front.
    records.Reserve(kRecordsUpFront, kElementsUpFront);
    active_.reserve(kRecordsUpFront);
    added_.reserve(kRecordsUpFront);
}

Tween TweenManager::Make(Property property, float duration, Transform* transform,
                         const void* target, const Object* guard) {
    const std::uint32_t index = records.Acquire();
    Record& r = records[index];
    r.property = property;
    r.duration = static_cast<float>(SaneSeconds(duration));
    r.transform = transform;
    records.SetTarget(index, target);
    if (guard) {
        r.guard = Ref<Object>(const_cast<Object*>(guard));
        r.guarded = true;
    }
    added_.push_back(index);
    return Tween(index, r.generation);
}

Tween TweenManager::MakeTransform(Property property, Transform& transform, glm::vec4 end,
                                  float duration) {
    Tween t = Make(property, duration, &transform, &transform, &transform.gameObject());
    records[t.index_].to = end;
    return t;
}

namespace {
// An army's tweens outgrow the cache: the part of a record a step reads (all before
// onComplete) is asked for a few records ahead of its step.
constexpr std::size_t kFetchAhead = 4;
[[gnu::always_inline]] inline void FetchStep(const Record& r) {
    Prefetch(&r, static_cast<std::size_t>(reinterpret_cast<const char*>(&r.onComplete) -
                                          reinterpret_cast<const char*>(&r)));
}
}  // namespace

bool TweenManager::GuardLost(Record& r) {
    if (!r.guarded) return false;
    // Read only after an object was destroyed, hidden or shown: most frames have none, and the
    // guard's liveness flag is a cache miss of its own per tween.
    const std::uint64_t changes = Object::LivenessChanges();
    if (r.guardSeen == changes) return false;
    if (!r.guard) {
        r.alive = false;
        return true;
    }
    r.guardSeen = changes;
    return false;
}

bool TweenManager::Goto(std::uint32_t index, double time) {
    Record& r = records[index];
    if (time + kTimeEpsilon < r.delay) return false;
    if (r.property == Property::Sequence) return GotoSequence(index, time);
    if (!r.started) {
        r.started = true;
        ReadStart(r);
    }
    const TweenPoint point = PointAt(r, time - r.delay);
    const float eased = Evaluate(r.ease, point.progress, r.easeParameter, r.easePeriod);
    Write(r, glm::mix(r.from, r.to, eased), eased);
    return point.finished;
}

bool TweenManager::GotoSequence(std::uint32_t index, double time) {
    Record& s = records[index];
    s.started = true;
    const double local = time - s.delay;
    const double length = s.sequenceLength;
    const int loops = LoopCount(s);
    if (length <= 0) {
        Sweep(index, s.pass, 0);
        return true;
    }
    std::int64_t pass = PassIndex(local / length);
    double within = std::clamp(local - static_cast<double>(pass) * length, 0.0, length);
    bool finished = false;
    if (loops > 0 && pass >= loops) {
        pass = loops - 1;
        within = length;
        finished = true;
    }
    if (pass - s.pass > kMaxPassesPerUpdate) {
        Sweep(index, s.pass, length);
        if (!s.alive) return false;
        s.pass = pass - 1;
        for (Element& e : s.elements) e.done = false;
    }
    while (s.pass < pass) {
        Sweep(index, s.pass, length);
        if (!s.alive) return false;
        ++s.pass;
        for (Element& e : s.elements) e.done = false;
    }
    Sweep(index, s.pass, within);
    return finished;
}

// Plays the elements of pass `pass` up to `within` seconds into the pass. Forward passes
// visit elements in the order they were added and fire callbacks; backward (yoyo) passes
// visit them in reverse and fire none.
void TweenManager::Sweep(std::uint32_t index, std::int64_t pass, double within) {
    Record& s = records[index];
    const bool backward = s.loopType == LoopType::Yoyo && (pass & 1) != 0;
    const std::size_t n = s.elements.size();
    if (!backward) {
        for (std::size_t i = 0; i < n && s.alive; ++i) {
            Element& e = s.elements[i];
            if (e.done || e.start > within + kTimeEpsilon) continue;
            const double local = within - e.start;
            const bool ends = local + kTimeEpsilon >= e.duration;
            if (e.tween == kNone) {
                if (e.callback) {
                    e.done = true;
                    e.callback();
                } else {
                    e.done = ends;
                }
                continue;
            }
            PlayElement(e, std::min(local, e.duration), ends, true);
        }
        return;
    }
    const double time = s.sequenceLength - within;
    for (std::size_t i = n; i-- > 0 && s.alive;) {
        Element& e = s.elements[i];
        if (e.done || e.start + e.duration < time - kTimeEpsilon) continue;
        const double local = std::max(time - e.start, 0.0);
        const bool ends = local <= kTimeEpsilon;
        if (e.tween == kNone) {
            e.done = ends;
            continue;
        }
        PlayElement(e, local, ends, false);
    }
}

void TweenManager::PlayElement(Element& e, double local, bool ends, bool forward) {
    Record& c = records[e.tween];
    if (!c.alive || GuardLost(c)) {
        e.done = true;
        return;
    }
    c.playing = true;
    c.elapsed = local;
    Goto(e.tween, forward ? local : std::max(local, static_cast<double>(c.delay)));
    if (c.started && c.onUpdate) c.onUpdate();
    if (ends) {
        e.done = true;
        if (forward && c.onComplete) c.onComplete();
    }
}

void TweenManager::Update() {
    for (std::uint32_t index : added_) {
        Record& r = records[index];
        if (r.nested) continue;
        if (r.alive)
            active_.push_back(index);
        else
            records.Release(index);
    }
    added_.clear();
    const float scaled = Time::DeltaTime();
    const float unscaled = Time::UnscaledDeltaTime();
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kFetchAhead < n) FetchStep(records[active_[i + kFetchAhead]]);
        const std::uint32_t index = active_[i];
        Record& r = records[index];
        if (!r.alive || GuardLost(r)) continue;
        r.playing = true;
        r.elapsed += r.unscaled ? unscaled : scaled;
        const bool finished = Goto(index, r.elapsed);
        if (!r.alive) continue;
        // Started first: a tween still in its delay does not read its OnUpdate's line.
        if (r.started && r.onUpdate) r.onUpdate();
        if (finished && r.alive) {
            r.alive = false;
            if (r.onComplete) r.onComplete();
        }
    }
    // Drop what ended; tweens made during this update wait in `added` for the next one.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        const std::uint32_t index = active_[i];
        if (records[index].alive)
            active_[kept++] = index;
        else
            records.Release(index);
    }
    active_.resize(kept);
}

void TweenManager::KillRecord(std::uint32_t index, bool complete) {
    Record& r = records[index];
    if (!r.alive) return;
    // A tween whose object died before the manager noticed ends silently: its target is gone.
    if (!complete || GuardLost(r)) {
        r.alive = false;
        return;
    }
    if (r.nested) {
        // An element completed alone jumps to its end; the sequence then leaves it alone.
        r.playing = true;
        Goto(index, TotalLength(r));
        r.alive = false;
        if (r.onComplete) r.onComplete();
        return;
    }
    // Infinite loops end with the loop they are in.
    const double end = LoopCount(r) < 0 ? EndOfCurrentLoop(r) : TotalLength(r);
    r.playing = true;
    r.elapsed = end;
    Goto(index, end);
    if (!r.alive) return;
    r.alive = false;
    if (r.onComplete) r.onComplete();
}

bool TweenManager::Restart(const Tween& t) {
    Record* r = FindAlive(t);
    if (!r || r->nested || r->property == Property::Sequence) return false;
    // As if made now: the next update counts its first delta, and the start values are read
    // again when the delay is over.
    r->elapsed = 0;
    r->started = false;
    return true;
}

void TweenManager::AddElement(const Tween& sequence, double at, const Tween& tween) {
    Record* s = FindAlive(sequence);
    if (!s) return;
    BF_ASSERT(!s->playing, "a sequence is built before it plays");
    Record* c = FindAlive(tween);
    BF_ASSERT(c != nullptr, "a sequence can only take a live tween");
    BF_ASSERT(!c->nested && !c->playing, "a sequence can only take a tween that has not played");
    BF_ASSERT(tween.index_ != sequence.index_, "a sequence cannot hold itself");
    c->nested = true;
    c->parent = sequence.index_;
    if (c->loops < 0) c->loops = 1;
    Element e;
    e.start = at;
    e.duration = TotalLength(*c);
    e.tween = tween.index_;
    s->elements.push_back(std::move(e));
    s->lastInsertTime = at;
    s->sequenceLength = std::max(s->sequenceLength, at + s->elements.back().duration);
}

void TweenManager::AddPlain(const Tween& sequence, double at, double duration,
                            std::function<void()> callback) {
    Record* s = FindAlive(sequence);
    if (!s) return;
    BF_ASSERT(!s->playing, "a sequence is built before it plays");
    Element e;
    e.start = at;
    e.duration = SaneSeconds(duration);
    e.callback = std::move(callback);
    s->elements.push_back(std::move(e));
    s->lastInsertTime = at;
    s->sequenceLength = std::max(s->sequenceLength, at + s->elements.back().duration);
}

double TweenManager::Length(const Tween& sequence) {
    Record* s = FindAlive(sequence);
    return s ? s->sequenceLength : 0;
}
double TweenManager::LastInsertTime(const Tween& sequence) {
    Record* s = FindAlive(sequence);
    return s ? s->lastInsertTime : 0;
}

Tween TweenManager::MakeSequence(Object* owner) {
    return Make(Property::Sequence, 0, nullptr, owner, owner);
}

int TweenManager::KillTarget(const void* target, bool complete) {
    // Completion callbacks may make or retarget tweens: kill the ones the target had on entry,
    // in the order they were made in the pool.
    killList_.clear();
    for (std::uint32_t i = records.FirstOfTarget(target); i != kNone; i = records[i].nextOfTarget)
        if (records.Live(records[i])) killList_.push_back(i);
    std::sort(killList_.begin(), killList_.end());
    int killed = 0;
    for (std::uint32_t i : killList_) {
        if (records[i].target != target || !records.Live(records[i])) continue;
        KillRecord(i, complete);
        ++killed;
    }
    return killed;
}

bool TweenManager::IsTweening(const void* target) const {
    for (std::uint32_t i = records.FirstOfTarget(target); i != kNone; i = records[i].nextOfTarget)
        if (records.Live(records[i])) return true;
    return false;
}

int TweenManager::KillEverything(bool complete) {
    int killed = 0;
    for (std::uint32_t i = 0; i < records.size(); ++i) {
        if (!records[i].alive || records[i].nested) continue;
        KillRecord(i, complete);
        ++killed;
    }
    return killed;
}

std::size_t TweenManager::ActiveCount() const {
    std::size_t n = 0;
    for (std::uint32_t i = 0; i < records.size(); ++i) n += records[i].alive && !records[i].nested;
    return n;
}

void TweenManager::Clear() {
    for (std::uint32_t i = 0; i < records.size(); ++i)
        if (records[i].used && !records[i].nested) records.Release(i);
    // Nested ones were freed with their sequences; any left belonged to none.
    for (std::uint32_t i = 0; i < records.size(); ++i)
        if (records[i].used) records.Release(i);
    active_.clear();
    added_.clear();
}

}  // namespace engine
