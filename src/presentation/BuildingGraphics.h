#pragma once
// BuildingGraphics: the conquest of an opponent building, played once when its health runs out.
// The model shakes and sinks in smoke, swaps its materials to the other faction's look, rises
// again, and raises the flag with particles and the conquest sound (about 4.9 seconds in all):
//
//   0.0  shake 2 s (1 degree), sink to local y -7 over 1 s
//   2.0  swap materials (unless the start look is the player's); flag folded at its foot
//   2.1  shake 2 s (1.5 degrees), rise back to local y 0 over 1.5 s
//   4.2  smoke stops, conquest sound; flag up to local y 2.66 over 0.7 s, unfolds over 0.5 s
//   4.9  conquest particles
//
// Lives on the building's model, below the building's Damageable.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "foundation/SDictionary.h"
#include "units/Faction.h"

namespace engine {
class Material;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class AudioData;
class Damageable;

class BuildingGraphics : public engine::Component {
public:
    static constexpr float FlagRaisedY = 2.66f;
    static constexpr float SunkY = -7;

    engine::Transform* flag = nullptr;
    Faction matFaction = Faction::Opponent;  // whose look the materials show at start
    // Each material of the start look -> its counterpart of the other faction.
    SDictionary<std::shared_ptr<engine::Material>, std::shared_ptr<engine::Material>> matOverride;
    std::vector<engine::ParticleSystem*> conquerParticles;
    engine::ParticleSystem* smokeParticles = nullptr;
    const AudioData* conquerSFX = nullptr;
    Damageable* target = nullptr;  // found among the parents in Awake

    void Awake() override;
    void OnDestroy() override;

    void OnConquer();
    // Every renderer of the active hierarchy below (and on) this object that uses a mapped
    // material gets the other look; the others are left untouched.
    void SwapMats();

private:
    engine::Subscription die_;
};

}  // namespace game
