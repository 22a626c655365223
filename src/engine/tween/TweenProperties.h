#pragma once
// Internal to the tween module: reading and writing what a tween moves (a transform's position,
// rotation or scale, one axis of them, or a value behind a getter and setter), carried as a
// vec4 whatever its type.
#include <type_traits>

#include <glm/vec4.hpp>

#include "engine/tween/TweenRecord.h"

namespace engine::tween {

inline glm::vec4 Widen(float v) {
    return {v, 0, 0, 0};
}
inline glm::vec4 Widen(glm::vec2 v) {
    return {v, 0, 0};
}
inline glm::vec4 Widen(glm::vec3 v) {
    return {v, 0};
}
inline glm::vec4 Widen(glm::vec4 v) {
    return v;
}
template <class T>
T Narrow(glm::vec4 v) {
    if constexpr (std::is_same_v<T, float>)
        return v.x;
    else
        return T(v);
}

// The property's current value (0 for rotations by the shortest turn, shakes and sequences,
// which keep their start as a rotation instead).
glm::vec4 Read(const Record& r);
// Reads what the tween starts from, when its delay is over.
void ReadStart(Record& r);
// Sets the property to `value`; rotations by the shortest turn and shakes use `progress` (eased).
void Write(Record& r, glm::vec4 value, float progress);

}  // namespace engine::tween
