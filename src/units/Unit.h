#pragma once
// Unit: one fighting figure, of the player's army or a building's guards. It walks the navmesh
// with its agent, animates through its UnitFsm and decides through its own state machine
// (states in units/states/). Its attack is dealt at the attack animation's hit moment, not when
// the swing starts.
//
// Life: created with its group template (player) or its building (guards), no state until
// Initialize, which puts it in WaitState. Activate starts the fight (IdleState). When hit it turns
// on its attacker unless it is already fighting a living unit, and alerts its allies. When any
// building falls a living unit waits. Death enters DeadState for good, which despawns the unit
// 2.8 seconds later: a player's unit then leaves the army (OnPlayerUnitDestroyed, which
// UnitManager answers) and tells its group (the UnitHolder above it), and is either destroyed or,
// with a reserve, kept switched off for a returning group (to everyone holding a Ref to it, it is
// gone as if destroyed).
//
// Placement code moves units directly: StateMachine().SetState<DraggedState>() while the group
// is dragged, SetState<WaitState>() when placed or dropped, SetState<IdleState>() for a merged
// group during a fight; SetPlaced(true) when its group is added to the army.
//
// Guards keep a post: where their building placed them. A building's guards fight in their own
// building's phase, or when they are hit themselves; an ally's alert does not call a guard of a
// building that is not under attack. When a building falls, every guard of a building still
// standing that stands away from its post walks back to it (ReturnToPostState), and each new
// phase begins with every such guard at its post, waiting.
#include <limits>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "match/MatchState.h"
#include "units/Damageable.h"
#include "units/UnitStateMachine.h"

namespace engine {
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace game {

class AudioData;
class Building;
class RegisterPoses;
class UnitFsm;
class UnitGraphics;
class UnitReserve;
class UnitVFX;

class Unit : public Damageable {
public:
    // Where a melee area unit's burst appears: in front of it, further for larger units, and at
    // chest height.
    static float AreaForwardOffset(int level) { return 0.2f * level + 1.2f; }
    static constexpr float AreaHeight = 1.4f;

    // A player's unit is being destroyed: the army takes it off its list (UnitManager listens).
    inline static engine::Event<Unit, Unit&> OnPlayerUnitDestroyed;
    // Where the player's fallen units are kept (the army sets it), or none: they are destroyed.
    inline static UnitReserve* reserve = nullptr;

    Unit();
    ~Unit() override;

    UnitStateMachine& StateMachine() const { return stateMachine_; }
    engine::NavMeshAgent* Agent() const { return agent_; }
    UnitFsm* Fsm() const { return fsm_; }
    UnitGraphics* Graphics() const { return graphics_; }
    UnitVFX* VFX() const { return vfx_; }

    bool Placed() const { return placed_; }
    void SetPlaced(bool placed) { placed_ = placed; }
    bool Initialized() const { return initialized; }

    // Stored with the template.
    engine::Transform* projectileStartTr = nullptr;  // where a ranged unit's projectiles start
    const AudioData* deathSFX = nullptr;

    // Agent velocity over the current move speed (0 when the move speed is 0).
    float NormalizedSpeed() const;

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void Initialize(game::Faction faction, int lvl, int numberOfUnits) override;
    // Also gives the navigation agent the new move speed.
    void ApplyStatBonus(const StatBonus& bonus) override;
    // Starts the fight: IdleState.
    void Activate() override;
    // A living unit of a group coming back whole after a phase, made as its template left it:
    // nothing tweening, no target, standing at its place in the formation (local position and
    // rotation), its agent without a path, its body in the idle pose and animation. Initialize
    // follows (health, stats, WaitState).
    void ReturnToFormation(glm::vec3 localPosition, glm::quat localRotation);
    // The end of DeadState: destroyed, or a player's unit kept by the reserve.
    void Despawn();
    // A kept unit taken into a group's arrangement: switched on there at full size, its body as
    // built; ReturnToFormation and Initialize follow (the health bar comes back with them).
    void ReturnFromReserve(engine::Transform& arrangement);

    // A unit that has no living target or targets a building turns on taunterUnit; one that is
    // fighting a living unit keeps it.
    void Taunt(Damageable* taunterUnit);
    // Throttled target search (every VisionCheckInterval seconds); true when it changed target.
    // A unit never drops a unit it is chasing for a building.
    bool CheckNearestOpponent();
    bool IsTargetInRange(float range);
    bool IsTargetInAttackRange();

    // A guard's post: its place and facing when its building set it up.
    struct GuardPost {
        glm::vec3 position{0};
        glm::quat localRotation{1, 0, 0, 0};
        engine::Ref<Building> building;
    };
    // How long a guard takes at most to walk back to its post: within the pause between a
    // fallen building and the next phase.
    static constexpr float PostReturnSeconds = 1.5f;

    // Called by the building for each of its guards once they are initialized.
    void TakePost(Building& building);
    // None for the player's units.
    const GuardPost* Post() const { return post_ ? &*post_ : nullptr; }
    // Ground distance from the post; 0 without one.
    float DistanceFromPost() const;
    // A guard of a standing building that is not the one under attack.
    bool GuardsAnotherBuilding() const;
    // Puts a guard of a standing building on its post at once, facing the player, waiting.
    void StandAtPost();

protected:
    void Die() override;

private:
    // As if destroyed, for the army: off its list, and its group told. Once.
    void LeaveArmy();
    void OnAttackHit();
    void OnUnitTakeDamage(float damage, Damageable* damager);
    void OnBuildingDie();
    void OnMatchStateChanged(MatchState prevState, MatchState newState);

    // Gives the body (if any) its normalized speed, unless it has that speed already.
    void FeedSpeed(float normalizedSpeed);

    RegisterPoses* registerPoses_ = nullptr;
    // Read every frame (the rest below is not), side by side: agent, the dragged state, the speed
    // last fed and, first in the machine, its current state. A const unit's machine still changes
    // state, as a separate object would.
    engine::NavMeshAgent* agent_ = nullptr;
    const UnitState* dragged_ = nullptr;
    // The normalized speed the body was last given (NaN before the first): FeedSpeed is the one
    // way to give it, so a unit standing to fight does not touch its body and animator every
    // frame to give the same 0 again.
    float fedSpeed_ = std::numeric_limits<float>::quiet_NaN();
    mutable UnitStateMachine stateMachine_{*this};
    UnitFsm* fsm_ = nullptr;  // read only when the speed to feed changes
    UnitGraphics* graphics_ = nullptr;
    UnitVFX* vfx_ = nullptr;
    float agentRadius_ = 0;  // the template's, before Initialize widens it with the level
    bool initialized = false;
    bool placed_ = false;
    bool kept_ = false;  // fallen and kept by the reserve: it has left the army already
    std::optional<GuardPost> post_;

    engine::Subscription attackHit_;
    engine::Subscription takeDamage_;
    engine::Subscription buildingDie_;
    engine::Subscription matchStateChanged_;
};

}  // namespace game
