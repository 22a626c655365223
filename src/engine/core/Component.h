#pragma once
// Component: behaviour attached to a GameObject.
//
// Lifecycle, in order (see FrameLoop.h for where each runs in a frame):
//   Awake      once, when the component's object is first active in the hierarchy: for an
//              instantiated template after the whole new hierarchy is built, for AddComponent on
//              a live active object at once.
//   OnEnable   after Awake, and whenever the component becomes enabled and active again.
//   Start      once, before the component's first Update (at the start of the next frame).
//   Update / LateUpdate   every frame while active and enabled, in creation order.
//   OnDisable  when it stops being enabled and active (also before destruction).
//   OnDestroy  at the end of the frame in which Destroy was called (only if Awake ran).
//
// Per-frame work is opt-in: only a class that overrides Update (LateUpdate) is put on the
// scene's update (late update) list; the others cost nothing per frame.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Runs the routine's first step now. Refused (returns an empty handle, logs) when the object
    // is inactive in the hierarchy, since the routine would be stopped at once.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle) { RoutineScheduler::Stop(handle); }
    void StopAllRoutines() { RoutineScheduler::StopAllOf(*this); }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Destroy was called; the component still works until the end of the frame.
    bool IsBeingDestroyed() const { return destroying_; }

private:
    friend class GameObject;
    friend class Scene;
    friend class RoutineScheduler;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroying_ = false;
    bool wantsUpdate_ = false;
    bool wantsLateUpdate_ = false;
    std::uint32_t updateSlot_ = kNoSlot;
    std::uint32_t lateUpdateSlot_ = kNoSlot;
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;
    std::vector<std::uint32_t> routineSlots_;
};

}  // namespace engine

#include "engine/core/GameObject.h"
