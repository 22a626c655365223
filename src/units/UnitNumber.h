#pragma once
// UnitNumber: on a group template, the arrangement of units for each merge level. ChangeNumber
// keeps only the arrangement of the group's level, so the group's units are the ones in it.
#include <array>

#include "designdata/GameDesignSO.h"
#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

class UnitNumber : public engine::Component {
public:
    static constexpr int kLevels = kMergeLevels;
    // Entry i holds the units of the group at level i. Stored with the template.
    std::array<engine::GameObject*, kLevels> arrangements{};

    // All arrangements start inactive.
    void Awake() override;
    // Activates the arrangement of level and destroys the others; a level outside 0..2 leaves
    // the group with no units.
    void ChangeNumber(int level);
};

}  // namespace game
