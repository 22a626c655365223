#pragma once
// UnitNumber: on a group template, the arrangement of units for each merge level. ChangeNumber
// keeps only the arrangement of the group's level, so the group's units are the ones in it.
// Arrangements are built when first asked for: a group spawned at a level builds the units of
// that level only.
#include <array>
#include <functional>

#include "designdata/GameDesignSO.h"
#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class UnitNumber : public engine::Component {
public:
    static constexpr int kLevels = kMergeLevels;
    // Builds the units of level under the arrangement's transform. Stored with the template.
    std::function<void(engine::Transform& arrangement, int level)> buildArrangement;
    // Entry i holds the units of the group at level i once built; entries not built are none.
    std::array<engine::GameObject*, kLevels> arrangements{};

    // The arrangement of level (0..2), built now if it was not; it starts inactive.
    engine::GameObject* Arrangement(int level);
    // Activates the arrangement of level and destroys the others; a level outside 0..2 leaves
    // the group with no units.
    void ChangeNumber(int level);
};

}  // namespace game
