#pragma once
// Animator: plays an AnimatorController on its object's hierarchy.
//
// Each frame in FramePhase::Animation (while enabled and active) the current state advances by
// Time::DeltaTime x Speed() x the state's speed, the pose of every animated transform is written
// (blended during a cross-fade) and the events passed are delivered. Every event fires exactly
// once per pass of its clip through its moment, however large the step (a long step that wraps a
// looping clip fires once per wrap). During a cross-fade both the outgoing and the incoming state
// play and fire their events; an outgoing state that is cut off by a newer cross-fade is dropped
// and fires nothing more.
//
// An overlay (PlayOverlay) plays once on top of all that, offsetting the pose the states wrote; a
// transform it moved that no state animates gets its offset taken off again, so nothing drifts.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Transform;

class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    ~Animator() override;

    // Replaces the controller; playback restarts in its first state, parameters at defaults.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const;

    // Starts the named state from its beginning, without blending.
    void Play(std::string_view state);
    // Blends from what plays now to the named state, started from its beginning, over `seconds`
    // of animation time. Cross-fading to the current state restarts it, blending from the old
    // pass. An unknown state name logs a warning and changes nothing.
    void CrossFade(std::string_view state, float seconds);

    // Lays the named overlay over the pose from its start, restarting one that plays. An unknown
    // name logs a warning and changes nothing.
    void PlayOverlay(std::string_view overlay);
    bool IsOverlayPlaying() const { return overlay_ >= 0; }

    // Every transform this animator has moved back where it stood before it first moved it (a
    // state only writes what its clips animate: what another state left stays otherwise), the
    // overlay stopped; then plays the named state from its beginning.
    void RestPose(std::string_view state);

    static int StringToHash(std::string_view name);
    // Unknown parameter names and ids are ignored (a warning is logged once per name).
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;

    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }

    // Current state (the target of a running cross-fade).
    const std::string& CurrentStateName() const;
    bool IsCurrentState(std::string_view name) const;
    // Passes of the current state so far: 0..1 during the first, beyond 1 after (a clip that does
    // not loop holds its end pose past 1).
    float NormalizedTime() const;
    bool IsInTransition() const { return fading_; }
    // 0..1 progress of a running cross-fade: the weight of the incoming state (1 when none).
    float TransitionWeight() const;
    // Still playing: the current pass has not ended (normalized time at most 1) or a cross-fade
    // is running.
    bool IsPlaying() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    struct Layout;       // what every animator of one controller derives from it
    struct Accumulator;  // a frame's blend of what the states write to one binding
    struct Playback {
        int state = -1;
        float time = 0;     // seconds into the state's motion (state speed applied)
        bool fresh = true;  // not advanced yet: an event at time 0 is still to fire
    };
    // What a frame reads of a binding (one per track path of the controller), kept apart from the
    // rest so that a frame's pass over the bindings reads one short run of memory.
    struct Slot {
        Transform* target = nullptr;
        bool live = false;      // object read as one when last looked at (see CheckLiveness)
        bool searched = false;  // its path was looked for once: the rest pose is taken
    };
    // Where a binding's transform stood, and how its destruction is noticed.
    struct Binding {
        Ref<GameObject> object;  // the target's owner
        // The target's local pose when first bound, before this animator wrote it.
        glm::vec3 restPosition{0};
        glm::quat restRotation{1, 0, 0, 0};
        glm::vec3 restScale{1};
    };
    // What an overlay added to a transform when it last wrote it.
    struct Offset {
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
    };

    void Advance(float dt);
    void AdvancePlayback(Playback& p, float dt);
    // `poses`: the frame's blend by binding (the system's scratch, as many as the bindings).
    void ApplyPose(Accumulator* poses);
    void AddPose(const Playback& p, float weight, Accumulator* poses);
    void ApplyOverlay(const Accumulator* poses);
    // Takes every overlay offset off the transforms no state wrote this frame (`poses`: what the
    // states wrote; none when null).
    void RemoveOffsets(const Accumulator* poses);
    // The clips of a state's motion with their blend weights (at most two).
    int Motion(int state, const AnimationClip* (&clips)[2], float (&weights)[2]) const;
    float MotionLength(int state) const;
    float NormalizedTimeOf(const Playback& p) const;
    int FindState(std::string_view name) const;
    int FindParameter(int id) const;
    // Makes sure the binding's transform is known (looked for by its path the first time, and
    // again once its object is gone); false when there is none.
    bool Bind(std::size_t binding);
    // The transform a binding's path names under this animator's (its own for an empty path).
    Transform* FindTarget(std::string_view path) const;
    // Looks for the binding's transform again by its path.
    void Rebind(std::size_t binding);
    // Looks at every binding's object again when any object was destroyed, hidden or shown since
    // the last look; a frame with none reads no binding's object.
    void CheckLiveness();

    // What a frame reads, together in two cache lines from the start of one: an army's animators
    // outgrow the cache, and each line one of them touches is one more read from memory.
    alignas(64) std::shared_ptr<const Layout> layout_;
    Playback current_;
    Playback previous_;  // the state fading out during a cross-fade
    float fadeTime_ = 0;
    float fadeDuration_ = 0;
    float speed_ = 1;
    float overlayTime_ = 0;
    int overlay_ = -1;  // the overlay playing, or none
    bool fading_ = false;
    bool offsetsApplied_ = false;
    std::uint64_t livenessSeen_ = 0;  // Object::LivenessChanges() at the last look
    std::vector<Slot> slots_;         // by binding
    std::vector<float> parameters_;
    // Read only while an overlay plays or has just played.
    std::vector<Offset> offsets_;  // by binding, when the controller has overlays
    // Read only when a binding is looked for or checked.
    std::vector<Binding> bindings_;  // by binding
    std::vector<int> warnedIds_;
    bool registered_ = false;
};

}  // namespace engine
