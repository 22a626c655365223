/*
 * Moves values between a record and what it tweens, switching on the record's property. ReadStart
 * captures the starting point, as a vec4 through Read or as a rotation for the shortest turn and
 * the shake. Write then applies each step, from the vec4 it is given or, for those two rotations,
 * from the stored start and the progress. ReadStart must therefore run before the first Write of
 * either rotation.
 */
#include "engine/tween/TweenProperties.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/tween/TweenShake.h"

namespace engine::tween {

namespace {

// Brings an angle into the range above -180 up to and including 180. fmod keeps the sign, so one
// correction is enough: 270 becomes -90, and -180 becomes 180.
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
    // The middle angle comes from an arcsine and stays within 90 degrees of zero, so a turn of 120
    // about y arrives as (180, 60, 180). The second triple turns that into (0, 120, 0), whose tilt
    // is 0 against 360.
    const glm::vec3 a = glm::degrees(glm::eulerAngles(rotation));
    const glm::vec3 first{Wrap180(a.x), Wrap180(a.y), Wrap180(a.z)};
    const glm::vec3 second{Wrap180(a.x + 180), Wrap180(180 - a.y), Wrap180(a.z + 180)};
    const float tiltFirst = std::abs(first.x) + std::abs(first.z);
    const float tiltSecond = std::abs(second.x) + std::abs(second.z);
    // The small margin keeps the first triple when the tilts are equal but for rounding, so the
    // choice doesn't flip on noise.
    return tiltSecond + 1e-3f < tiltFirst ? second : first;
}

}  // namespace

glm::vec4 Read(const Record& r) {
    // Null for a tween made from a getter and setter; the Value case below never follows it.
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
                    // An accessor that was never set has no getter to call, so it reads as zero,
                    // as does one whose getter is empty.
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
            // The whole vector is read afresh at each write and one axis replaced, so separate
            // tweens can drive x and y of one transform without undoing each other.
            p = t->Position();
            // The axis is the distance from the X enumerator, so X, Y and Z must stay adjacent and
            // in that order in Property: PositionY gives 2 - 1 = 1. The local position and scale
            // cases below rely on the same layout.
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
            // The blend is between two fixed rotations, so v is ignored here. slerp negates one
            // quaternion when needed to take the shorter way round.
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
            // The offset is applied to the rotation stored at the start, not to the current one,
            // so offsets don't pile up from step to step.
            t->SetLocalRotation(r.rotationFrom * ShakeOffset(r, progress));
            break;
        case Property::Value:
            std::visit(
                [v](const auto& a) {
                    using A = std::decay_t<decltype(a)>;
                    // The empty alternative has no get or set, so this branch must be discarded at
                    // compile time for the visitor to build.
                    if constexpr (!std::is_same_v<A, std::monostate>) {
                        using T = decltype(a.get());
                        // The getter's return type picks how many leading components of v reach
                        // the setter: a float takes x, a vec2 takes x and y.
                        if (a.set) a.set(Narrow<T>(v));
                    }
                },
                r.accessor);
            break;
        case Property::Sequence:
            break;
    }
}

void ReadStart(Record& r) {
    switch (r.property) {
        case Property::RotateShortest:
            r.rotationFrom = r.transform->LocalRotation();
            // The end is held in r.to as Euler angles in degrees and becomes a quaternion once,
            // here; changing r.to later has no effect on this turn.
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

}  // namespace engine::tween
