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
    bool IsActiveAndEnabled() const { return activeAndEnabled_; }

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

protected:
    // A component with nothing to do in its Update for a while (an effect that has finished)
    // steps out of the update list without being disabled: no OnDisable, and the frame does not
    // even look at it until it steps back in. LateUpdate is not affected.
    void SetUpdating(bool updating);

private:
    friend class GameObject;
    friend class Scene;
    friend class RoutineScheduler;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    // enabled_ and the owner active in the hierarchy, set by whatever changes either: the frame's
    // walks over components ask every one of them, and this way need not read its object.
    bool activeAndEnabled_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;     // in the scene's list of components whose Start is due
    bool onEnableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroying_ = false;
    bool wantsUpdate_ = false;
    bool wantsLateUpdate_ = false;
    bool updating_ = true;  // SetUpdating: on the update list while enabled
    std::uint32_t updateSlot_ = kNoSlot;
    std::uint32_t lateUpdateSlot_ = kNoSlot;
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;
    // The scheduler's slots of this component's routines, in start order. A component rarely
    // runs more than a few at once (a state that restarts itself leaves its stopping routine
    // until it returns): those stay inline, so starting one in play does not allocate.
    class RoutineSlots {
    public:
        std::size_t size() const { return size_; }
        std::uint32_t operator[](std::size_t i) const {
            return i < kInline ? inline_[i] : more_[i - kInline];
        }
        void push_back(std::uint32_t slot) {
            if (size_ < kInline)
                inline_[size_] = slot;
            else
                more_.push_back(slot);
            ++size_;
        }
        // Removes `slot`, keeping the order of the others.
        void erase(std::uint32_t slot) {
            std::size_t i = 0;
            while (i < size_ && (*this)[i] != slot) ++i;
            if (i == size_) return;
            for (; i + 1 < size_; ++i) Set(i, (*this)[i + 1]);
            if (size_ > kInline) more_.pop_back();
            --size_;
        }

    private:
        static constexpr std::size_t kInline = 4;
        void Set(std::size_t i, std::uint32_t slot) {
            if (i < kInline)
                inline_[i] = slot;
            else
                more_[i - kInline] = slot;
        }
        std::uint32_t inline_[kInline] = {};
        std::vector<std::uint32_t> more_;
        std::size_t size_ = 0;
    };
    RoutineSlots routineSlots_;
};

}  // namespace engine

#include "engine/core/GameObject.h"
