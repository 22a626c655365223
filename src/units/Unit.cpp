/*
 * Runs one fighter's life: Awake gathers its parts and states, Initialize gives it stats and sets
 * it waiting, Activate opens the fight, and Die leads through DeadState to Despawn. In between,
 * events drive it: the swing's hit moment deals the damage, a blow taken picks a target and
 * spreads it to allies, and fallen buildings or match changes send it to wait or back to its post.
 * The vision check, the taunts and the attack share one target, and each allows for it having
 * died.
 */
#include "units/Unit.h"

#include "match/MatchManager.h"

#include <glm/geometric.hpp>

#include "audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/tween/Tween.h"
#include "foundation/PoolData.h"
#include "units/AreaOfEffect.h"
#include "units/Building.h"
#include "units/BuildingManager.h"
#include "units/GameUtil.h"
#include "units/Projectile.h"
#include "units/RegisterPoses.h"
#include "units/UnitFsm.h"
#include "units/UnitGraphics.h"
#include "units/UnitHolder.h"
#include "units/UnitReserve.h"
#include "units/UnitVFX.h"
#include "units/states/AttackingState.h"
#include "units/states/DeadState.h"
#include "units/states/DraggedState.h"
#include "units/states/IdleState.h"
#include "units/states/MovingToTargetState.h"
#include "units/states/ReturnToPostState.h"
#include "units/states/WaitState.h"

namespace game {

Unit::Unit() : Damageable(Kind::Unit) {}
Unit::~Unit() = default;

void Unit::Awake() {
    Damageable::Awake();
    agent_ = GetComponent<engine::NavMeshAgent>();
    // Kept apart from the agent's own radius: Initialize multiplies this base each time, so a unit
    // initialized again does not grow on its last width.
    if (agent_) agentRadius_ = agent_->Radius();
    fsm_ = GetComponentInChildren<UnitFsm>(true);
    graphics_ = GetComponentInChildren<UnitGraphics>(true);
    vfx_ = GetComponentInChildren<UnitVFX>(true);
    registerPoses_ = GetComponentInChildren<RegisterPoses>(true);
    if (registerPoses_) registerPoses_->SetPose("Idle");

    stateMachine_.AddState<DraggedState>();
    stateMachine_.AddState<IdleState>();
    stateMachine_.AddState<MovingToTargetState>();
    stateMachine_.AddState<AttackingState>();
    stateMachine_.AddState<DeadState>();
    stateMachine_.AddState<WaitState>();
    stateMachine_.AddState<ReturnToPostState>();
    dragged_ = stateMachine_.GetState<DraggedState>();

    if (fsm_) attackHit_ = fsm_->OnAttackHit.Subscribe([this] { OnAttackHit(); });
    takeDamage_ = OnTakeDamage.Subscribe(
        [this](float damage, Damageable* damager) { OnUnitTakeDamage(damage, damager); });
    // This event and the match event below are static and outlive the unit, so OnDestroy has to
    // unsubscribe: the handlers hold a bare this.
    buildingDie_ = Building::OnBuildingDie.Subscribe([this] { OnBuildingDie(); });
    matchStateChanged_ = MatchManager::OnMatchStateChanged.Subscribe(
        [this](MatchManager::MatchState prev, MatchManager::MatchState next) {
            OnMatchStateChanged(prev, next);
        });
}

void Unit::Initialize(game::Faction faction, int lvl, int numberOfUnits) {
    Damageable::Initialize(faction, lvl, numberOfUnits);
    initialized = true;
    if (agent_) {
        agent_->SetSpeed(MoveSpeed().CurrentValue());
        agent_->SetAvoidancePriority(engine::Random::Range(0, 999999));
        // With an increment of 0.1, level 2 gives 0.1 * 2 + 1 = 1.2 times the template's radius;
        // level 0 leaves it unchanged.
        agent_->SetRadius(agentRadius_ * (mergeSettings.graphicsSizeIncrement * level + 1));
    }
    // A survivor brought back for the next phase waits already: entering the state again would
    // only switch its agent on (finding its place on the navigation mesh) and off again.
    if (!stateMachine_.IsIn<WaitState>()) stateMachine_.SetState<WaitState>();
    if (graphics_) {
        graphics_->SetFaction(faction);
        graphics_->OnSetLevel(lvl);
        graphics_->FlashIn();
    }
}

void Unit::ApplyStatBonus(const StatBonus& bonus) {
    Damageable::ApplyStatBonus(bonus);
    if (agent_) agent_->SetSpeed(MoveSpeed().CurrentValue());
}

void Unit::Activate() {
    Damageable::Activate();
    stateMachine_.SetState<IdleState>();
}

void Unit::ReturnToFormation(glm::vec3 localPosition, glm::quat localRotation) {
    // A tween still running on the transform would write over the place set next.
    engine::Tweens::Kill(&transform());
    transform().SetLocalPosition(localPosition);
    transform().SetLocalRotation(localRotation);
    target.Reset();
    lastVisionCheckTime = 0;
    if (agent_) {
        agent_->ResetPath();
        agent_->SetIsStopped(false);
        agent_->SetVelocity(glm::vec3(0));
    }
    if (fsm_) {
        fsm_->SetState(UnitFsm::State::Default, 0);
        // Goes through FeedSpeed so that fedSpeed_ matches what the body has; otherwise a later
        // speed could be skipped as already given.
        FeedSpeed(0);
    }
    if (registerPoses_) registerPoses_->SetPose("Idle");
}

// A velocity of length 3 at a move speed of 4 gives 0.75. Without an agent, or with a move speed
// of 0 or less, the answer is 0, which also avoids the division.
float Unit::NormalizedSpeed() const {
    if (!agent_) return 0;
    // A standing unit's is 0 whatever its move speed, which is then not read.
    const glm::vec3 velocity = agent_->Velocity();
    if (velocity == glm::vec3(0)) return 0;
    const float moveSpeed = MoveSpeed().CurrentValue();
    if (moveSpeed <= 0) return 0;
    return glm::length(velocity) / moveSpeed;
}

void Unit::FeedSpeed(float normalizedSpeed) {
    // fedSpeed_ starts as NaN, which equals nothing, so the first value gets through even when it
    // is 0.
    if (normalizedSpeed == fedSpeed_ || !fsm_) return;
    fedSpeed_ = normalizedSpeed;
    fsm_->SetSpeed(normalizedSpeed);
}

void Unit::LateUpdate() {
    // The dragged state is known: no search of the machine's states by type every frame.
    if (stateMachine_.CurrentState() != dragged_) FeedSpeed(NormalizedSpeed());
}

bool Unit::CheckNearestOpponent() {
    // A dead target is cleared on every call, before the throttle, and that clearing alone does
    // not make the result true.
    if (GameUtil::IsDeadOrNull(target.Get())) target.Reset();
    const float now = static_cast<float>(engine::Time::GameTime());
    if (!(now > lastVisionCheckTime + VisionCheckInterval)) return false;
    lastVisionCheckTime = now;
    // May be none: a living unit that went out of sight is then dropped, and the method returns
    // true with no target set.
    Damageable* found = Brain()->GetNearestHostileEntity();
    // Never drop a unit being chased for a building, even once it is out of sight.
    const Damageable* current = target.Get();
    if (current && current->KindOf() == Kind::Unit && found && found->KindOf() == Kind::Building)
        return false;
    if (found == target.Get()) return false;
    target = found;
    return true;
}

bool Unit::IsTargetInRange(float range) {
    return Brain()->IsInRange(target.Get(), range);
}

bool Unit::IsTargetInAttackRange() {
    return IsTargetInRange(AtkRange().CurrentValue());
}

void Unit::Taunt(Damageable* taunterUnit) {
    Damageable* current = target.Get();
    if (!GameUtil::IsDeadOrNull(current) && current->KindOf() != Kind::Building) return;
    target = taunterUnit;
    stateMachine_.SetState<MovingToTargetState>();
}

void Unit::OnUnitTakeDamage(float, Damageable* damager) {
    if (fsm_) fsm_->Recoil();
    if (!damager || !Brain()) return;
    Taunt(damager);
    // The allies take on whatever this unit now fights: its attacker, or the unit it kept.
    const UnitBrain::Allies allies = Brain()->GetAlliesInRange(data->stats.alliesAlertRange);
    // The list can name this unit itself, or an ally twice; Taunt ignores the repeat once that
    // unit has a living unit as its target.
    for (Unit* ally : allies)
        if (!ally->GuardsAnotherBuilding()) ally->Taunt(target.Get());
}

void Unit::TakePost(Building& building) {
    // The position is in world space but the rotation is local to the parent; StandAtPost writes
    // them back the same way.
    post_ = GuardPost{transform().Position(), transform().LocalRotation(), &building};
}

float Unit::DistanceFromPost() const {
    if (!post_) return 0;
    glm::vec3 d = transform().Position() - post_->position;
    // Height is dropped: 3 across, 4 along and 2 up from the post counts as 5.
    d.y = 0;
    return glm::length(d);
}

bool Unit::GuardsAnotherBuilding() const {
    if (!post_ || GameUtil::IsDeadOrNull(post_->building.Get())) return false;
    const BuildingManager* manager = BuildingManager::Instance();
    return !manager || manager->GetBuildingToDestroy() != post_->building.Get();
}

void Unit::StandAtPost() {
    if (!post_ || curHealth <= 0) return;
    target.Reset();
    // Waiting comes first: entering WaitState leaves the agent off, so no agent is steering when
    // the transform is put on the post.
    stateMachine_.SetState<WaitState>();
    transform().SetPosition(post_->position);
    transform().SetLocalRotation(post_->localRotation);
}

void Unit::OnAttackHit() {
    Damageable* victim = target.Get();
    // A swing whose target died or stepped away is lost.
    if (GameUtil::IsDeadOrNull(victim) || !IsTargetInAttackRange()) return;
    // Read at the hit moment, so a bonus gained during the swing counts; a projectile or area is
    // handed this number when it is launched.
    const float damage = Atk().CurrentValue();
    if (data->attackSFX && AudioManager::Instance)
        AudioManager::Instance->PlayAudio(data->attackSFX, glm::vec3(0));
    // The attack type is tested before isAreaAtk, so a ranged unit fires a projectile even with
    // the area flag set.
    if (data->attackType == AttackType::Ranged) {
        if (!data->projectilePool) return;
        Projectile* projectile = data->projectilePool->Get<Projectile>();
        const glm::vec3 start =
            projectileStartTr ? projectileStartTr->Position() : transform().Position();
        projectile->transform().SetPosition(start);
        const glm::vec3 toTarget = victim->transform().Position() - start;
        // 1e-10 is a squared length, a gap of 0.00001. A zero vector cannot be normalized into a
        // direction, so a projectile that starts on its victim keeps the rotation it has.
        if (glm::dot(toTarget, toTarget) > 1e-10f)
            projectile->transform().LookAt(start + glm::normalize(toTarget));
        projectile->Initialize(this, victim, damage);
    } else if (!data->stats.isAreaAtk) {
        victim->TakeDamage(damage, this);
    } else if (data->aoePool) {
        // The burst is placed by the unit's own facing, not on the victim, who only had to be in
        // range for the blow to count. At level 2 it lands 0.2 * 2 + 1.2 = 1.6 ahead and 1.4 up.
        AreaOfEffect* area = data->aoePool->Get<AreaOfEffect>();
        area->transform().SetPosition(transform().Position() +
                                      transform().Forward() * AreaForwardOffset(level) +
                                      glm::vec3(0, AreaHeight, 0));
        area->Initialize(this, damage, data->stats.areaAtkRange);
    }
}

void Unit::OnBuildingDie() {
    // The event reaches dead units too; a state set here would pull them out of DeadState, which
    // is what ends in Despawn.
    if (curHealth <= 0) return;
    // A guard drawn away by the fight heads home; its own building's phase comes later.
    const bool homeStands = post_ && !GameUtil::IsDeadOrNull(post_->building.Get());
    if (homeStands && DistanceFromPost() > ReturnToPostState::ArriveDistance)
        stateMachine_.SetState<ReturnToPostState>();
    else
        stateMachine_.SetState<WaitState>();
}

void Unit::OnMatchStateChanged(MatchManager::MatchState, MatchManager::MatchState newState) {
    // Whatever is left of a guard's way home is closed when the next phase is prepared.
    if (newState == MatchManager::MatchState::phasePreStart && post_ && curHealth > 0 &&
        !GameUtil::IsDeadOrNull(post_->building.Get()) &&
        (DistanceFromPost() > 0 || !stateMachine_.IsIn<WaitState>()))
        StandAtPost();
    if (!registerPoses_) return;
    if (newState == MatchManager::MatchState::phaseEnded) registerPoses_->SetPose("Idle", 1);
    if (newState == MatchManager::MatchState::phasePlayed) registerPoses_->SetPose("Move", 0.5f);
}

void Unit::Die() {
    Damageable::Die();
    if (registerPoses_) registerPoses_->SetPose("Idle", 1);
    stateMachine_.SetState<DeadState>();
    if (AudioManager::Instance) AudioManager::Instance->PlayAudioDelayed(deathSFX);
}

void Unit::LeaveArmy() {
    // kept_ stops a second announcement: a unit in the reserve already left the army in Despawn,
    // and may still be destroyed later.
    if (Faction() != game::Faction::Player || kept_) return;
    OnPlayerUnitDestroyed.Raise(*this);
    if (initialized && transform().Parent()) {
        if (UnitHolder* holder =
                transform().Parent()->gameObject().GetComponentInParent<UnitHolder>(true))
            holder->OnUnitDie(*this);
    }
}

void Unit::Despawn() {
    engine::Transform* holder = Faction() == game::Faction::Player && reserve && !kept_ && data
                                    ? reserve->Holder()
                                    : nullptr;
    if (!holder) {
        engine::Destroy(&gameObject());
        return;
    }
    // The order matters: LeaveArmy does nothing once kept_ is set, and it finds the group through
    // the parent, which changes below.
    LeaveArmy();
    kept_ = true;
    engine::Tweens::Kill(&transform());
    gameObject().SetActive(false);
    transform().SetParent(holder, false);
    gameObject().SetHiddenBelow(true);
    reserve->Keep(*this);
}

void Unit::ReturnFromReserve(engine::Transform& arrangement) {
    // Cleared so that the unit's next death is announced again.
    kept_ = false;
    gameObject().SetHiddenBelow(false);
    transform().SetParent(&arrangement, false);
    transform().SetLocalScale(glm::vec3(1));  // DeadState shrank it away
    gameObject().SetActive(true);
    if (fsm_) fsm_->Rest();  // nothing of the fall stays on the body
}

void Unit::OnDestroy() {
    LeaveArmy();
    engine::Tweens::Kill(&transform());
    attackHit_.Unsubscribe();
    takeDamage_.Unsubscribe();
    buildingDie_.Unsubscribe();
    matchStateChanged_.Unsubscribe();
    Damageable::OnDestroy();
}

}  // namespace game
