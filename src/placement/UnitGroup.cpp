/*
 * Keeps a set of units together as one group, through its formation, its losses and its pace in
 * the fight. Initialize records the starting pose and each unit's place; DespawnFallen, Refill and
 * ReturnToFormation, in that order, rebuild the group from them. SetFrontGroup links it to the
 * group ahead, and Update then holds a faster group to that group's speed when close and frees it
 * when far. Entries of units_ keep their index even when empty, because formation_ is matched to
 * them by index.
 */
#include "placement/UnitGroup.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/tween/Tween.h"
#include "placement/UnitManager.h"
#include "units/GameUtil.h"
#include "units/Unit.h"

namespace game {

namespace {

// Navigation speed of the group's first unit; 0 when it is gone or has no agent.
float FirstUnitSpeed(const UnitGroup& group) {
    const auto& units = group.Units();
    if (units.empty() || !units.front() || !units.front()->Agent()) return 0;
    return units.front()->Agent()->Speed();
}

}  // namespace

// Call it with the units already in their places: spawn_ and formation_ are read from the
// transforms as they stand. The first unit supplies the data, level and parent for the whole
// group. A missing unit still gets a default Place, so the indexes stay matched.
void UnitGroup::Initialize(std::vector<engine::Ref<Unit>> units) {
    units_ = std::move(units);
    if (!units_.empty() && units_.front()) {
        data_ = units_.front()->data;
        level_ = units_.front()->level;
    }
    aliveUnitsCount_ = static_cast<int>(units_.size());
    spawn_ = {transform().Position(), transform().Rotation()};
    formation_.clear();
    arrangement_ =
        !units_.empty() && units_.front() ? units_.front()->transform().Parent() : nullptr;
    for (const auto& unit : units_)
        formation_.push_back(
            unit ? Place{unit->transform().LocalPosition(), unit->transform().LocalRotation()}
                 : Place{});
}

bool UnitGroup::AllUnitsStanding() const {
    if (aliveUnitsCount_ != static_cast<int>(units_.size())) return false;
    for (const auto& unit : units_)
        if (GameUtil::IsDeadOrNull(unit.Get())) return false;
    return true;
}

// Returns the empty places in ascending order, ready for Refill. With units 1 and 3 of five gone
// it gives {1, 3}; if Refill then gets one unit, it fills 1 and leaves 3 empty.
std::vector<std::size_t> UnitGroup::DespawnFallen() {
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < units_.size(); ++i) {
        if (Unit* unit = units_[i].Get(); unit && unit->IsDead()) unit->Despawn();
        if (!units_[i]) places.push_back(i);
    }
    return places;
}

void UnitGroup::Refill(const std::vector<std::size_t>& places, const std::vector<Unit*>& units) {
    for (std::size_t k = 0; k < places.size() && k < units.size(); ++k) {
        if (arrangement_) units[k]->ReturnFromReserve(*arrangement_);
        units_[places[k]] = units[k];
    }
}

// Tweens are killed first, or one still running would move the group off the pose set here. The
// alive count becomes the number of places, so Refill has to fill the empty ones beforehand.
void UnitGroup::ReturnToFormation() {
    engine::Tweens::Kill(&transform());
    transform().SetPositionAndRotation(spawn_.position, spawn_.rotation);
    for (std::size_t i = 0; i < units_.size() && i < formation_.size(); ++i)
        if (Unit* unit = units_[i].Get())
            unit->ReturnToFormation(formation_[i].position, formation_[i].rotation);
    aliveUnitsCount_ = static_cast<int>(units_.size());
    FrontGroup.Reset();
    following_ = false;
    agentSpeed = frontGroupSpeed = 0;
    speedReset = speedLimited = false;
}

// Must be called once per death, since each call lowers the count. At 0 the group object is
// destroyed, and OnDestroy takes it off the UnitManager.
void UnitGroup::OnUnitDie(Unit& unit) {
    // A unit kept aside is not destroyed: its entry lets go of it, so that it is none here too.
    for (auto& entry : units_)
        if (entry == &unit) entry.Reset();
    if (--aliveUnitsCount_ <= 0) engine::Destroy(&gameObject());
}

// Both speeds are sampled here, before any limit from this link. A group with speed 5 behind one
// with 3 is held to 3; one with 2 behind 3 keeps 2.
void UnitGroup::SetFrontGroup(UnitGroup* frontGroup) {
    FrontGroup = frontGroup;
    following_ = frontGroup != nullptr;
    agentSpeed = FirstUnitSpeed(*this);
    frontGroupSpeed = frontGroup ? FirstUnitSpeed(*frontGroup) : 0;
    LimitSpeed();
}

void UnitGroup::FaceUnitsBack() {
    // An absolute half turn about y, not added to the current rotation, so repeated calls give the
    // same facing.
    const glm::quat back = glm::angleAxis(glm::pi<float>(), glm::vec3{0, 1, 0});
    for (const auto& unit : units_)
        if (unit) unit->transform().SetRotation(back);
}

void UnitGroup::Update() {
    if (!following_) return;
    // A front group destroyed outright (not only wiped out) releases this group too.
    if (!FrontGroup || FrontGroup->AllUnitsGone()) {
        FrontGroup.Reset();
        following_ = false;
        ResetSpeed();
        return;
    }
    const float d = glm::distance(AveragePosition(), FrontGroup->AveragePosition());
    // The flags spare the agents a new speed every frame while the group stays on one side of the
    // distance. Exactly FrontGroupDistance counts as close.
    if (d <= FrontGroupDistance && !speedLimited) LimitSpeed();
    if (d > FrontGroupDistance && !speedReset) ResetSpeed();
}

void UnitGroup::OnDestroy() {
    if (UnitManager* manager = UnitManager::Instance()) manager->Remove(*this);
}

void UnitGroup::LimitSpeed() {
    if (!FrontGroup || agentSpeed < frontGroupSpeed) return;
    SetSpeedOfUnits(frontGroupSpeed);
    speedLimited = true;
    speedReset = false;
}

void UnitGroup::ResetSpeed() {
    SetSpeedOfUnits(agentSpeed);
    speedReset = true;
    speedLimited = false;
}

void UnitGroup::SetSpeedOfUnits(float speed) {
    for (const auto& unit : units_)
        if (unit && unit->Agent()) unit->Agent()->SetSpeed(speed);
}

glm::vec3 UnitGroup::AveragePosition() const {
    glm::vec3 sum{0};
    int alive = 0;
    for (const auto& unit : units_) {
        if (GameUtil::IsDeadOrNull(unit.Get())) continue;
        sum += unit->transform().Position();
        ++alive;
    }
    // Zero means no living unit, not a real place; Update lets go of a wiped-out front group
    // before it measures the distance.
    return alive ? sum / static_cast<float>(alive) : glm::vec3{0};
}

// A group with no entries counts as gone.
bool UnitGroup::AllUnitsGone() const {
    for (const auto& unit : units_)
        if (!GameUtil::IsDeadOrNull(unit.Get())) return false;
    return true;
}

}  // namespace game
