#pragma once
// NavMeshAgent: moves its object over the navigation mesh towards a destination, steering
// around obstacles and other agents (the navmesh crowd).
//
// Enabled and active, the agent is in the crowd: it snaps onto the mesh (the nearest point within
// 20 units; farther off it waits, logged once), and each frame in FramePhase::Navigation it
// moves its object and turns it about y to face its motion. Disabled or inactive, it leaves the
// crowd and moves nothing; it keeps its destination and stopped flag and walks on when enabled
// again. Moving the object by hand while the agent is enabled places the agent
// there (snapped onto the mesh). Without a mesh an enabled agent waits and joins once one is built.
//
// Avoidance priority: 0 (most important) .. 999999. The crowd has no priorities of its own, so
// the priority sets how strongly the agent steers away from its neighbours (separation weight
// rising linearly from 0 at priority 0 to 2 at 999999): important agents keep their line, the
// others make room. Every agent still avoids colliding with every other.
//
// Time: moves by Time::DeltaTime (scaled); nothing moves while time is paused.
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class NavMeshAgent : public Component, private TransformObserver {
public:
    ~NavMeshAgent() override;

    // Sends the agent to the nearest point of the mesh to `target`. False (and the agent keeps
    // its previous destination) when no point of the mesh is near. A stopped agent stores the
    // destination and walks there once it is no longer stopped.
    bool SetDestination(glm::vec3 target);
    glm::vec3 Destination() const { return destination_; }
    bool HasPath() const { return hasDestination_; }
    // A path to the destination is being planned (during the next Navigation phase).
    bool PathPending() const;
    // Distance left along the path to the destination (0 without one); the straight distance
    // while the path is pending.
    float RemainingDistance() const;
    // Forgets the destination; the agent slows to a halt.
    void ResetPath();

    // A stopped agent keeps its destination but does not move towards it.
    bool IsStopped() const { return stopped_; }
    void SetIsStopped(bool stopped);

    float Speed() const { return speed_; }
    void SetSpeed(float speed);
    float Acceleration() const { return acceleration_; }
    void SetAcceleration(float acceleration);
    // Degrees per second the object turns towards its motion.
    float AngularSpeed() const { return angularSpeed_; }
    void SetAngularSpeed(float degreesPerSecond) { angularSpeed_ = degreesPerSecond; }
    bool UpdateRotation() const { return updateRotation_; }
    void SetUpdateRotation(bool update);
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    float Height() const { return height_; }
    void SetHeight(float height);
    // Distance from the destination at which the agent counts as arrived and stops.
    float StoppingDistance() const { return stoppingDistance_; }
    void SetStoppingDistance(float distance);
    int AvoidancePriority() const { return avoidancePriority_; }
    void SetAvoidancePriority(int priority);  // clamped to 0..999999

    // Current velocity (world units per second, horizontal). Setting it replaces the agent's
    // velocity at once (zero stops it dead); it then steers on from there.
    glm::vec3 Velocity() const;
    void SetVelocity(glm::vec3 velocity);

    // In the crowd, on the mesh.
    bool IsOnNavMesh() const { return crowdIndex_ >= 0; }
    // Moves the agent to `position` (snapped onto the mesh) without walking. False off the mesh.
    bool Warp(glm::vec3 position);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavCrowd;
    void PushParams();
    void RequestMove();
    // After the crowd moved the agent: turn towards the motion, stop within stopping distance.
    void AfterMove(float dt);
    // Fast enough for AfterMove to turn the object towards the motion.
    static bool FastEnoughToTurn(glm::vec3 velocity);
    // Tells the crowd that the object may have been moved by hand.
    void OnTransformChanged() override;

    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float angularSpeed_ = 360.0f;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    float stoppingDistance_ = 0.0f;
    int avoidancePriority_ = 50;
    bool updateRotation_ = true;
    bool stopped_ = false;
    bool hasDestination_ = false;
    bool inWorld_ = false;
    bool arrived_ = false;
    bool warnedFull_ = false;
    bool warnedOffMesh_ = false;
    int crowdIndex_ = -1;
    glm::vec3 destination_{0};
    glm::vec3 lastWritten_{0};  // where the agent last put its object (detects moves by hand)
};

}  // namespace engine
