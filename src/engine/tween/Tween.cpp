#include "engine/tween/Tween.h"

#include <cmath>
#include <deque>
#include <limits>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
// Frame deltas are floats summed in doubles; a tween of 0.5 s at 60 frames per second must end
// on frame 30 even when the sum lands a hair short.
constexpr double kTimeEpsilon = 1e-6;
// A looping sequence plays every pass it crossed in one update, up to this many; beyond that
// (a tiny sequence on a long frame) the passes in between are skipped.
constexpr std::int64_t kMaxPassesPerUpdate = 64;

// Lengths and times as given, with negative and NaN ones read as 0 and endless ones capped.
double SaneSeconds(double value) {
    return value > 0 ? std::min(value, 1e9) : 0;
}

// Index of the loop pass that `passes` (elapsed / pass length) falls in, safe for any size.
std::int64_t PassIndex(double passes) {
    const double index = std::floor(passes + kTimeEpsilon);
    if (!(index > 0)) return 0;
    return index >= 1e15 ? static_cast<std::int64_t>(1e15) : static_cast<std::int64_t>(index);
}

enum class Property : std::uint8_t {
    Position,
    PositionX,
    PositionY,
    PositionZ,
    LocalPosition,
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    RotateShortest,
    RotateEuler,
    Scale,
    ScaleX,
    ScaleY,
    ScaleZ,
    Shake,
    Value,
    Sequence,
};

template <class T>
struct Accessor {
    std::function<T()> get;
    std::function<void(T)> set;
};
using AnyAccessor = std::variant<std::monostate, Accessor<float>, Accessor<glm::vec2>,
                                 Accessor<glm::vec3>, Accessor<glm::vec4>>;

glm::vec4 Widen(float v) {
    return {v, 0, 0, 0};
}
glm::vec4 Widen(glm::vec2 v) {
    return {v, 0, 0};
}
glm::vec4 Widen(glm::vec3 v) {
    return {v, 0};
}
glm::vec4 Widen(glm::vec4 v) {
    return v;
}
template <class T>
T Narrow(glm::vec4 v) {
    if constexpr (std::is_same_v<T, float>)
        return v.x;
    else
        return T(v);
}

// One entry of a sequence's timeline: a tween, an interval (no tween, no callback) or a callback.
struct Element {
    double start = 0;
    double duration = 0;
    std::uint32_t tween = kNone;
    std::function<void()> callback;
    bool done = false;  // finished in the current pass of the sequence
};

struct Record {
    std::uint32_t generation = 1;
    bool used = false;
    bool alive = false;
    bool nested = false;   // owned by the sequence `parent`
    bool playing = false;  // has had an update (settings are fixed from then on)
    bool started = false;  // delay over, start values read
    bool unscaled = false;
    bool guarded = false;
    Property property = Property::Value;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    float easeParameter = -1;
    float easePeriod = kDefaultPeriod;
    float delay = 0;
    float duration = 0;
    double elapsed = 0;
    std::int64_t pass = 0;  // sequences: the loop being played
    std::uint32_t parent = kNone;
    Transform* transform = nullptr;
    const void* target = nullptr;
    Ref<Object> guard;
    glm::vec4 from{0};
    glm::vec4 to{0};
    glm::quat rotationFrom{1, 0, 0, 0};
    glm::quat rotationTo{1, 0, 0, 0};
    // Shake settings; the swing points are drawn when the shake starts.
    glm::vec3 strength{0};
    int vibrato = 10;
    float randomness = 90;
    bool fadeOut = true;
    ShakeRandomness shakeMode = ShakeRandomness::Full;
    std::vector<glm::vec3> swings;
    AnyAccessor accessor;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    // Sequences.
    std::vector<Element> elements;
    double sequenceLength = 0;
    double lastInsertTime = 0;
};

float Wrap180(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180) degrees -= 360;
    if (degrees <= -180) degrees += 360;
    return degrees;
}

// Euler angles of a rotation in the form a designer reads them: of the two angle triples that
// give the same rotation, the one with the smaller tilt about x and z (a turn about y reads as
// (0, y, 0), not as (180, 180 - y, 180)).
glm::vec3 ReadableEuler(glm::quat rotation) {
    const glm::vec3 a = glm::degrees(glm::eulerAngles(rotation));
    const glm::vec3 first{Wrap180(a.x), Wrap180(a.y), Wrap180(a.z)};
    const glm::vec3 second{Wrap180(a.x + 180), Wrap180(180 - a.y), Wrap180(a.z + 180)};
    const float tiltFirst = std::abs(first.x) + std::abs(first.z);
    const float tiltSecond = std::abs(second.x) + std::abs(second.z);
    return tiltSecond + 1e-3f < tiltFirst ? second : first;
}

// A unit vector at most maxDegrees away from `direction`, turned about a random perpendicular.
glm::vec3 Deviate(glm::vec3 direction, float maxDegrees) {
    glm::vec3 side = glm::cross(direction, glm::vec3(0, 1, 0));
    if (glm::dot(side, side) < 1e-6f) side = glm::cross(direction, glm::vec3(1, 0, 0));
    side = glm::normalize(side);
    const float spin = Random::Range(0.0f, 360.0f);
    const glm::vec3 axis = glm::angleAxis(glm::radians(spin), direction) * side;
    const float angle = Random::Range(-maxDegrees, maxDegrees);
    return glm::normalize(glm::angleAxis(glm::radians(angle), axis) * direction);
}

glm::vec3 RandomDirection() {
    for (;;) {
        const glm::vec3 v{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f),
                          Random::Range(-1.0f, 1.0f)};
        const float len2 = glm::dot(v, v);
        if (len2 > 1e-4f && len2 <= 1) return v / std::sqrt(len2);
    }
}

}  // namespace

class TweenManager {
public:
    static TweenManager& Get() {
        static TweenManager manager;
        return manager;
    }

    std::deque<Record> records;  // a deque: callbacks may add records while one is in use
    std::vector<std::uint32_t> freeSlots;
    std::vector<std::uint32_t> active;  // playing by themselves, in creation order
    std::vector<std::uint32_t> added;   // made since the last update started

    Record* Find(std::uint32_t index, std::uint32_t generation) {
        if (generation == 0 || index >= records.size()) return nullptr;
        Record& r = records[index];
        return r.used && r.generation == generation ? &r : nullptr;
    }
    // Alive, and so is every sequence holding it.
    bool Live(const Record& r) const { return r.alive && (!r.nested || Live(records[r.parent])); }
    Record* FindAlive(const Tween& t) {
        Record* r = Find(t.index_, t.generation_);
        return r && Live(*r) ? r : nullptr;
    }

    Tween Make(Property property, float duration, Transform* transform, const void* target,
               const Object* guard) {
        std::uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<std::uint32_t>(records.size());
            records.emplace_back();
        }
        Record& r = records[index];
        const std::uint32_t generation = r.generation;
        std::vector<glm::vec3> swings = std::move(r.swings);
        std::vector<Element> elements = std::move(r.elements);
        r = Record{};
        r.generation = generation;
        r.swings = std::move(swings);
        r.swings.clear();
        r.elements = std::move(elements);
        r.used = r.alive = true;
        r.property = property;
        r.duration = static_cast<float>(SaneSeconds(duration));
        r.transform = transform;
        r.target = target;
        if (guard) {
            r.guard = Ref<Object>(const_cast<Object*>(guard));
            r.guarded = true;
        }
        added.push_back(index);
        return Tween(index, generation);
    }

    Tween MakeTransform(Property property, Transform& transform, glm::vec4 end, float duration) {
        Tween t = Make(property, duration, &transform, &transform, &transform.gameObject());
        records[t.index_].to = end;
        return t;
    }

    template <class T>
    Tween MakeValue(std::function<T()> getter, std::function<void(T)> setter, T end, float duration,
                    Object* owner) {
        Tween t = Make(Property::Value, duration, nullptr, owner, owner);
        Record& r = records[t.index_];
        r.accessor = Accessor<T>{std::move(getter), std::move(setter)};
        r.to = Widen(end);
        return t;
    }

    void Free(std::uint32_t index) {
        Record& r = records[index];
        for (Element& e : r.elements)
            if (e.tween != kNone) Free(e.tween);
        r.elements.clear();
        r.used = r.alive = false;
        if (++r.generation == 0) r.generation = 1;
        // Drop captured state now rather than at reuse.
        r.guard.Reset();
        r.accessor = std::monostate{};
        r.onComplete = nullptr;
        r.onUpdate = nullptr;
        freeSlots.push_back(index);
    }

    static int LoopCount(const Record& r) {
        return r.loops < 0 ? -1 : (r.loops == 0 ? 1 : r.loops);
    }

    static double PassLength(const Record& r) {
        return r.property == Property::Sequence ? r.sequenceLength : r.duration;
    }

    static double TotalLength(const Record& r) {
        const int loops = LoopCount(r);
        return r.delay + PassLength(r) * (loops < 0 ? 1 : loops);
    }

    glm::vec4 Read(const Record& r) const {
        const Transform* t = r.transform;
        switch (r.property) {
            case Property::Position:
                return Widen(t->Position());
            case Property::PositionX:
                return Widen(t->Position().x);
            case Property::PositionY:
                return Widen(t->Position().y);
            case Property::PositionZ:
                return Widen(t->Position().z);
            case Property::LocalPosition:
                return Widen(t->LocalPosition());
            case Property::LocalPositionX:
                return Widen(t->LocalPosition().x);
            case Property::LocalPositionY:
                return Widen(t->LocalPosition().y);
            case Property::LocalPositionZ:
                return Widen(t->LocalPosition().z);
            case Property::RotateEuler:
                return Widen(ReadableEuler(t->LocalRotation()));
            case Property::Scale:
                return Widen(t->LocalScale());
            case Property::ScaleX:
                return Widen(t->LocalScale().x);
            case Property::ScaleY:
                return Widen(t->LocalScale().y);
            case Property::ScaleZ:
                return Widen(t->LocalScale().z);
            case Property::Value:
                return std::visit(
                    [](const auto& a) -> glm::vec4 {
                        if constexpr (std::is_same_v<std::decay_t<decltype(a)>, std::monostate>)
                            return glm::vec4(0);
                        else
                            return a.get ? Widen(a.get()) : glm::vec4(0);
                    },
                    r.accessor);
            default:
                return glm::vec4(0);
        }
    }

    void Write(Record& r, glm::vec4 v, float progress) {
        Transform* t = r.transform;
        glm::vec3 p;
        switch (r.property) {
            case Property::Position:
                t->SetPosition(glm::vec3(v));
                break;
            case Property::PositionX:
            case Property::PositionY:
            case Property::PositionZ:
                p = t->Position();
                p[static_cast<int>(r.property) - static_cast<int>(Property::PositionX)] = v.x;
                t->SetPosition(p);
                break;
            case Property::LocalPosition:
                t->SetLocalPosition(glm::vec3(v));
                break;
            case Property::LocalPositionX:
            case Property::LocalPositionY:
            case Property::LocalPositionZ:
                p = t->LocalPosition();
                p[static_cast<int>(r.property) - static_cast<int>(Property::LocalPositionX)] = v.x;
                t->SetLocalPosition(p);
                break;
            case Property::RotateShortest:
                t->SetLocalRotation(glm::slerp(r.rotationFrom, r.rotationTo, progress));
                break;
            case Property::RotateEuler:
                t->SetLocalEulerAngles(glm::vec3(v));
                break;
            case Property::Scale:
                t->SetLocalScale(glm::vec3(v));
                break;
            case Property::ScaleX:
            case Property::ScaleY:
            case Property::ScaleZ:
                p = t->LocalScale();
                p[static_cast<int>(r.property) - static_cast<int>(Property::ScaleX)] = v.x;
                t->SetLocalScale(p);
                break;
            case Property::Shake:
                t->SetLocalRotation(r.rotationFrom * ShakeOffset(r, progress));
                break;
            case Property::Value:
                std::visit(
                    [v](const auto& a) {
                        using A = std::decay_t<decltype(a)>;
                        if constexpr (!std::is_same_v<A, std::monostate>) {
                            using T = decltype(a.get());
                            if (a.set) a.set(Narrow<T>(v));
                        }
                    },
                    r.accessor);
                break;
            case Property::Sequence:
                break;
        }
    }

    void DrawSwings(Record& r) {
        // Bounded so that a shake of absurd length cannot eat memory.
        const double swings =
            std::clamp(std::round(r.vibrato * static_cast<double>(r.duration)), 1.0, 100000.0);
        const int count = static_cast<int>(swings);
        const float randomness = std::clamp(r.randomness, 0.0f, 180.0f);
        r.swings.clear();
        r.swings.push_back(glm::vec3(0));
        glm::vec3 direction = RandomDirection();
        for (int i = 0; i < count; ++i) {
            const float fade = r.fadeOut ? 1.0f - static_cast<float>(i) / count : 1.0f;
            if (i > 0) {
                // Each swing heads back the other way, off by up to `randomness` degrees;
                // harmonic shakes stray a quarter as far.
                const float spread =
                    r.shakeMode == ShakeRandomness::Full ? randomness : randomness * 0.25f;
                direction = Deviate(-direction, spread);
            }
            r.swings.push_back(r.strength * direction * fade);
        }
        r.swings.push_back(glm::vec3(0));
    }

    static glm::quat ShakeOffset(const Record& r, float progress) {
        const std::size_t segments = r.swings.size() - 1;
        const float along = std::clamp(progress, 0.0f, 1.0f) * static_cast<float>(segments);
        const std::size_t i = std::min(static_cast<std::size_t>(along), segments - 1);
        const glm::vec3 euler =
            glm::mix(r.swings[i], r.swings[i + 1], along - static_cast<float>(i));
        return glm::quat(glm::radians(euler));
    }

    void ReadStart(Record& r) {
        switch (r.property) {
            case Property::RotateShortest:
                r.rotationFrom = r.transform->LocalRotation();
                r.rotationTo = glm::quat(glm::radians(glm::vec3(r.to)));
                break;
            case Property::Shake:
                r.rotationFrom = r.transform->LocalRotation();
                DrawSwings(r);
                break;
            default:
                r.from = Read(r);
                break;
        }
    }

    bool GuardLost(Record& r) {
        if (r.guarded && !r.guard) {
            r.alive = false;
            return true;
        }
        return false;
    }

    // Puts the tween where it is `time` seconds after it began playing (delay included).
    // Returns true when it has run its whole length.
    bool Goto(std::uint32_t index, double time) {
        Record& r = records[index];
        if (time + kTimeEpsilon < r.delay) return false;
        if (r.property == Property::Sequence) return GotoSequence(index, time);
        if (!r.started) {
            r.started = true;
            ReadStart(r);
        }
        const double local = time - r.delay;
        float progress = 1;
        bool finished = false;
        if (r.duration <= 0) {
            finished = true;
        } else {
            const int loops = LoopCount(r);
            const double passes = local / r.duration;
            std::int64_t pass = PassIndex(passes);
            double within = std::clamp(passes - static_cast<double>(pass), 0.0, 1.0);
            if (loops > 0 && pass >= loops) {
                pass = loops - 1;
                within = 1;
                finished = true;
            }
            const bool backward = r.loopType == LoopType::Yoyo && (pass & 1) != 0;
            progress = static_cast<float>(backward ? 1 - within : within);
        }
        const float eased = Evaluate(r.ease, progress, r.easeParameter, r.easePeriod);
        Write(r, glm::mix(r.from, r.to, eased), eased);
        return finished;
    }

    bool GotoSequence(std::uint32_t index, double time) {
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
    void Sweep(std::uint32_t index, std::int64_t pass, double within) {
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

    void PlayElement(Element& e, double local, bool ends, bool forward) {
        Record& c = records[e.tween];
        if (!c.alive || GuardLost(c)) {
            e.done = true;
            return;
        }
        c.playing = true;
        c.elapsed = local;
        Goto(e.tween, forward ? local : std::max(local, static_cast<double>(c.delay)));
        if (c.onUpdate && c.started) c.onUpdate();
        if (ends) {
            e.done = true;
            if (forward && c.onComplete) c.onComplete();
        }
    }

    void Update() {
        for (std::uint32_t index : added) {
            Record& r = records[index];
            if (r.nested) continue;
            if (r.alive)
                active.push_back(index);
            else
                Free(index);
        }
        added.clear();
        const float scaled = Time::DeltaTime();
        const float unscaled = Time::UnscaledDeltaTime();
        const std::size_t n = active.size();
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t index = active[i];
            Record& r = records[index];
            if (!r.alive || GuardLost(r)) continue;
            r.playing = true;
            r.elapsed += r.unscaled ? unscaled : scaled;
            const bool finished = Goto(index, r.elapsed);
            if (!r.alive) continue;
            if (r.onUpdate && r.started) r.onUpdate();
            if (finished && r.alive) {
                r.alive = false;
                if (r.onComplete) r.onComplete();
            }
        }
        // Drop what ended; tweens made during this update wait in `added` for the next one.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < active.size(); ++i) {
            const std::uint32_t index = active[i];
            if (records[index].alive)
                active[kept++] = index;
            else
                Free(index);
        }
        active.resize(kept);
    }

    void KillRecord(std::uint32_t index, bool complete) {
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
        double end = TotalLength(r);
        if (LoopCount(r) < 0) {
            // Infinite loops end with the loop they are in.
            const double pass = PassLength(r);
            const double played = std::max(r.elapsed - r.delay, 0.0);
            const double loopsDone = pass > 0 ? std::floor(played / pass + kTimeEpsilon) : 0;
            end = r.delay + pass * (loopsDone + 1);
            r.loops = static_cast<int>(std::min(loopsDone + 1, 1e9));
        }
        r.playing = true;
        r.elapsed = end;
        Goto(index, end);
        if (!r.alive) return;
        r.alive = false;
        if (r.onComplete) r.onComplete();
    }

    // Takes `tween` into the sequence at `at` seconds from its start.
    void AddElement(const Tween& sequence, double at, const Tween& tween) {
        Record* s = FindAlive(sequence);
        if (!s) return;
        BF_ASSERT(!s->playing, "a sequence is built before it plays");
        Record* c = FindAlive(tween);
        BF_ASSERT(c != nullptr, "a sequence can only take a live tween");
        BF_ASSERT(!c->nested && !c->playing,
                  "a sequence can only take a tween that has not played");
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

    void AddPlain(const Tween& sequence, double at, double duration,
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

    double Length(const Tween& sequence) {
        Record* s = FindAlive(sequence);
        return s ? s->sequenceLength : 0;
    }
    double LastInsertTime(const Tween& sequence) {
        Record* s = FindAlive(sequence);
        return s ? s->lastInsertTime : 0;
    }

    Tween MakeSequence(Object* owner) { return Make(Property::Sequence, 0, nullptr, owner, owner); }

    int KillTarget(const void* target, bool complete) {
        int killed = 0;
        for (std::uint32_t i = 0; i < records.size(); ++i) {
            if (records[i].target != target || !Live(records[i])) continue;
            KillRecord(i, complete);
            ++killed;
        }
        return killed;
    }

    bool IsTweening(const void* target) const {
        for (const Record& r : records)
            if (r.target == target && Live(r)) return true;
        return false;
    }

    int KillEverything(bool complete) {
        int killed = 0;
        for (std::uint32_t i = 0; i < records.size(); ++i) {
            if (!records[i].alive || records[i].nested) continue;
            KillRecord(i, complete);
            ++killed;
        }
        return killed;
    }

    std::size_t ActiveCount() const {
        std::size_t n = 0;
        for (const Record& r : records) n += r.alive && !r.nested;
        return n;
    }

    void Clear() {
        for (std::uint32_t i = 0; i < records.size(); ++i)
            if (records[i].used && !records[i].nested) Free(i);
        // Nested ones were freed with their sequences; any left belonged to none.
        for (std::uint32_t i = 0; i < records.size(); ++i)
            if (records[i].used) Free(i);
        active.clear();
        added.clear();
    }

private:
    TweenManager() {
        step_ = FrameLoop::AddSystem(FramePhase::Tweens, [this] { Update(); });
        reset_ = FrameLoop::OnReset().Subscribe([this] { Clear(); });
    }
    Subscription step_;
    Subscription reset_;
};

namespace {
TweenManager& Manager() {
    return TweenManager::Get();
}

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
    if (Record* r = Manager().FindAlive(*this)) r->target = target;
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
    if (Manager().FindAlive(*this)) Manager().KillRecord(index_, complete);
}

float Tween::Duration() const {
    const Record* r = Manager().Find(index_, generation_);
    return r ? static_cast<float>(TweenManager::TotalLength(*r)) : 0.0f;
}

float Tween::Elapsed() const {
    const Record* r = Manager().Find(index_, generation_);
    return r ? static_cast<float>(r->elapsed) : 0.0f;
}

WaitUntil Tween::Completion() const {
    return {&TweenFinished, (static_cast<std::uint64_t>(generation_) << 32) | index_};
}

// ---------------------------------------------------------------------------------------------
// Sequence

Sequence& Sequence::Append(Tween tween) {
    Manager().AddElement(*this, Manager().Length(*this), tween);
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    Manager().AddElement(*this, Manager().LastInsertTime(*this), tween);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
    Manager().AddElement(*this, SaneSeconds(atSeconds), tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    Manager().AddPlain(*this, Manager().Length(*this), seconds, nullptr);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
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
    const Tween t = Manager().MakeSequence(owner);
    return Sequence(t.index_, t.generation_);
}

int Tweens::Kill(const void* target, bool complete) {
    return target ? Manager().KillTarget(target, complete) : 0;
}
bool Tweens::IsTweening(const void* target) {
    return target && Manager().IsTweening(target);
}
int Tweens::KillAll(bool complete) {
    return Manager().KillEverything(complete);
}
std::size_t Tweens::ActiveCount() {
    return Manager().ActiveCount();
}

}  // namespace engine
