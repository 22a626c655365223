#pragma once
// What MatchManager drives but does not own: the player's army (placement/UnitManager), the
// buildings in attack order (units/BuildingManager) and the upgrade draw between two buildings
// (upgrades/UpgradeManager). They live in folders built on the match flow; each implements its
// interface here and registers itself as `current` while it is the scene's one instance, so the
// match reaches them without including them. None registered: the match skips that part.
namespace game {

class MatchArmy {
public:
    // The player's placed units start fighting: the phase is played.
    virtual void ActivateUnits() = 0;

    inline static MatchArmy* current = nullptr;

protected:
    ~MatchArmy() = default;
};

class MatchTargets {
public:
    // A building still stands to be attacked.
    virtual bool HasBuildingToDestroy() const = 0;
    // The building to destroy and its guards start fighting back; nothing when every one fell.
    virtual void ActivateBuildingToDestroy() = 0;

    inline static MatchTargets* current = nullptr;

protected:
    ~MatchTargets() = default;
};

class MatchUpgradeDraw {
public:
    // Draws the offers of an upgrade phase after a fallen building; false: no upgrade phase.
    virtual bool DrawOffers() = 0;

    inline static MatchUpgradeDraw* current = nullptr;

protected:
    ~MatchUpgradeDraw() = default;
};

}  // namespace game
