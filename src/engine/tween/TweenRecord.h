#pragma once
// Internal to the tween module: what the manager keeps for each tween and sequence. No promises
// beyond engine/tween.
#include <cstdint>
#include <functional>
#include <limits>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {

class Object;
class Transform;

namespace tween {

inline constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

// What a tween writes to.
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

// One entry of a sequence's timeline: a tween, an interval (no tween, no callback) or a callback.
struct Element {
    double start = 0;
    double duration = 0;
    std::uint32_t tween = kNone;
    std::function<void()> callback;
    bool done = false;  // finished in the current pass of the sequence
};

// A record starts on a cache line: everything a step reads before it knows whether the tween
// has anything to write (alive, guard, delay, clock, easing) fills that first line, so a tween
// waiting out its delay (a health bar's hide timer, all fight long) costs one line a frame. A
// playing tween adds the next two: its values, its setter and its OnUpdate.
struct alignas(64) Record {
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
    // Object::LivenessChanges() when the guard last read as an object: until that count moves,
    // it still does.
    std::uint64_t guardSeen = ~std::uint64_t{0};
    Transform* transform = nullptr;
    glm::vec4 from{0};
    glm::vec4 to{0};
    AnyAccessor accessor;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    glm::quat rotationFrom{1, 0, 0, 0};
    glm::quat rotationTo{1, 0, 0, 0};

    std::int64_t pass = 0;  // sequences: the loop being played
    std::uint32_t parent = kNone;
    const void* target = nullptr;  // set through TweenPool::SetTarget only
    // The neighbours in the chain of records with the same target.
    std::uint32_t nextOfTarget = kNone;
    std::uint32_t previousOfTarget = kNone;
    Ref<Object> guard;
    // Shake settings; the swing points are drawn when the shake starts.
    glm::vec3 strength{0};
    int vibrato = 10;
    float randomness = 90;
    bool fadeOut = true;
    ShakeRandomness shakeMode = ShakeRandomness::Full;
    std::vector<glm::vec3> swings;
    // Sequences.
    std::vector<Element> elements;
    double sequenceLength = 0;
    double lastInsertTime = 0;
};

}  // namespace tween
}  // namespace engine
