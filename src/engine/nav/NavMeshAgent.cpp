/*
 * Turns an agent's settings and orders into calls on the shared crowd, which does the steering.
 * Changes to the destination, the stopped flag or arrival all end in RequestMove, which derives
 * the crowd's target from the three flags afresh. Values are kept in the agent's own fields and
 * crowdIndex_ is negative outside the crowd, so orders given then are stored without reaching it.
 * AfterMove closes the loop by detecting arrival and turning the object.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include <DetourNavMeshQuery.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/Crowd.h"
#include "engine/nav/NavCrowd.h"

namespace engine {
namespace {

constexpr int kMaxPriority = 999999;
// How far off the mesh a destination may lie and still snap onto it.
const glm::vec3 kDestinationExtents(100, 50, 100);

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

NavMeshAgent::~NavMeshAgent() {
    // OnDisable clears inWorld_, so an agent disabled before its destruction is not removed a
    // second time.
    if (!inWorld_) return;
    transform().RemoveObserver(*this);
    NavCrowd::Get().Remove(*this);
}

void NavMeshAgent::OnEnable() {
    inWorld_ = true;
    transform().AddObserver(*this);
    NavCrowd::Get().Add(*this);
}

void NavMeshAgent::OnDisable() {
    inWorld_ = false;
    transform().RemoveObserver(*this);
    NavCrowd::Get().Remove(*this);
}

void NavMeshAgent::OnTransformChanged() {
    // Observing starts in OnEnable, possibly before the agent has a crowd index; until then there
    // is no crowd entry to report.
    if (crowdIndex_ >= 0) NavCrowd::Get().Moved(crowdIndex_);
}

void NavMeshAgent::PushParams() {
    Crowd* crowd = NavCrowd::Get().crowd();
    if (crowdIndex_ < 0 || !crowd) return;
    CrowdAgentParams p;
    // Only the crowd's copy is limited; radius_ keeps the requested value. Both ranges below
    // follow the limited radius: 0.5 gives 6 and 15.
    p.radius = std::min(radius_, NavCrowd::Get().AgentRadiusLimit());
    p.height = height_;
    p.maxAcceleration = acceleration_;
    p.maxSpeed = speed_;
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2.0f * static_cast<float>(avoidancePriority_) / kMaxPriority;
    crowd->SetParams(crowdIndex_, p);
}

void NavMeshAgent::RequestMove() {
    // Comes before the early return, so NavCrowd is told even when the agent has no crowd entry.
    NavCrowd::Get().Publish(*this);
    Crowd* crowd = NavCrowd::Get().crowd();
    if (crowdIndex_ < 0 || !crowd) return;
    if (!hasDestination_ || stopped_ || arrived_) {
        crowd->ResetMoveTarget(crowdIndex_);
        return;
    }
    // Only the position is stored, so the polygon reference is looked up anew on the mesh as it is
    // now.
    glm::vec3 snapped;
    unsigned int ref = 0;
    if (NavCrowd::Get().Nearest(destination_, kDestinationExtents, snapped, &ref))
        crowd->RequestMoveTarget(crowdIndex_, ref, snapped);
}

bool NavMeshAgent::SetDestination(glm::vec3 target) {
    glm::vec3 snapped;
    // Nothing is written until the snap succeeds, which is what preserves the previous destination
    // on failure.
    if (!Finite(target) || !NavCrowd::Get().Nearest(target, kDestinationExtents, snapped))
        return false;
    destination_ = snapped;
    hasDestination_ = true;
    // Must precede RequestMove, which would otherwise drop the target as already reached.
    arrived_ = false;
    RequestMove();
    return true;
}

void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
    RequestMove();
}

float NavMeshAgent::RemainingDistance() const {
    if (!hasDestination_) return 0;
    const Crowd* crowd = NavCrowd::Get().crowd();
    const glm::vec3 here = transform().Position();
    if (crowdIndex_ < 0 || !crowd || arrived_ || PathPending())
        return glm::distance(here, destination_);
    float length = 0;
    glm::vec3 from = crowd->Position(crowdIndex_);
    // Sums the legs through the known corners. Without an end flag the corners stop short of the
    // destination, and a straight leg stands in for the rest: from (0,0) via (3,0) and (3,4) to a
    // destination at (3,10) gives 3 + 4 + 6 = 13.
    for (int i = 0; i < crowd->CornerCount(crowdIndex_); ++i) {
        const glm::vec3 corner = crowd->Corner(crowdIndex_, i);
        length += glm::distance(from, corner);
        from = corner;
        if (crowd->CornerFlags(crowdIndex_, i) & DT_STRAIGHTPATH_END) return length;
    }
    return length + glm::distance(from, destination_);
}

bool NavMeshAgent::PathPending() const {
    const Crowd* crowd = NavCrowd::Get().crowd();
    if (crowdIndex_ < 0 || !crowd) return false;
    const CrowdTarget state = crowd->Target(crowdIndex_);
    return state == CrowdTarget::Requesting || state == CrowdTarget::WaitingForQueue ||
           state == CrowdTarget::WaitingForPath;
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    if (stopped_ == stopped) return;
    stopped_ = stopped;
    RequestMove();
}

void NavMeshAgent::SetSpeed(float speed) {
    speed_ = std::isfinite(speed) ? std::max(0.0f, speed) : 0.0f;
    PushParams();
}

void NavMeshAgent::SetAcceleration(float acceleration) {
    acceleration_ = std::isfinite(acceleration) ? std::max(0.0f, acceleration) : 0.0f;
    PushParams();
}

void NavMeshAgent::SetRadius(float radius) {
    radius_ = std::isfinite(radius) ? std::max(0.01f, radius) : 0.5f;
    PushParams();
}

void NavMeshAgent::SetHeight(float height) {
    height_ = std::isfinite(height) ? std::max(0.01f, height) : 2.0f;
    PushParams();
}

void NavMeshAgent::SetStoppingDistance(float distance) {
    // Not among the crowd's parameters, hence published rather than pushed. Zero switches off the
    // arrival check in AfterMove.
    stoppingDistance_ = std::isfinite(distance) ? std::max(0.0f, distance) : 0.0f;
    NavCrowd::Get().Publish(*this);
}

void NavMeshAgent::SetUpdateRotation(bool update) {
    updateRotation_ = update;
    NavCrowd::Get().Publish(*this);
}

void NavMeshAgent::SetAvoidancePriority(int priority) {
    avoidancePriority_ = std::clamp(priority, 0, kMaxPriority);
    PushParams();
}

glm::vec3 NavMeshAgent::Velocity() const {
    const Crowd* crowd = NavCrowd::Get().crowd();
    if (crowdIndex_ < 0 || !crowd) return glm::vec3(0);
    return crowd->Velocity(crowdIndex_);
}

void NavMeshAgent::SetVelocity(glm::vec3 velocity) {
    Crowd* crowd = NavCrowd::Get().crowd();
    if (crowdIndex_ < 0 || !crowd || !Finite(velocity)) return;
    crowd->SetVelocity(crowdIndex_, velocity);
}

bool NavMeshAgent::Warp(glm::vec3 position) {
    glm::vec3 snapped;
    if (!inWorld_ || !NavCrowd::Get().Nearest(position, glm::vec3(20, 20, 20), snapped))
        return false;
    transform().SetPosition(snapped);
    return NavCrowd::Get().Join(*this);
}

bool NavMeshAgent::FastEnoughToTurn(glm::vec3 velocity) {
    // Compares squared horizontal speed, so the threshold is 0.01 units per second.
    return !(velocity.x * velocity.x + velocity.z * velocity.z < 1e-4f);
}

void NavMeshAgent::AfterMove(float dt) {
    // arrived_ is set before RequestMove so that the crowd's target is reset; it holds until the
    // next SetDestination.
    if (hasDestination_ && !stopped_ && !arrived_ && stoppingDistance_ > 0 &&
        RemainingDistance() <= stoppingDistance_) {
        arrived_ = true;
        RequestMove();
    }
    if (!updateRotation_) return;
    const glm::vec3 v = Velocity();
    if (!FastEnoughToTurn(v)) return;
    // Yaw is measured from +z: a velocity along +x gives 90 degrees.
    const glm::quat facing = glm::angleAxis(std::atan2(v.x, v.z), glm::vec3(0, 1, 0));
    const glm::quat now = transform().Rotation();
    const float angle = glm::angle(glm::normalize(glm::inverse(now) * facing));
    const float step = glm::radians(angularSpeed_) * dt;
    // Turns by a fraction of the remaining angle: at 360 degrees per second and dt 0.02 the step
    // is 7.2, so 90 degrees off slerps by 0.08. A step that would overshoot lands on the facing
    // exactly.
    transform().SetRotation(angle <= step || angle < 1e-5f ? facing
                                                           : glm::slerp(now, facing, step / angle));
}

}  // namespace engine
