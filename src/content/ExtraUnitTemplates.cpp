/*
 * Registers two more sword-bearing group templates, differing in their figures' proportions; a
 * static flag turns repeated calls into no-ops.
 */
#include "content/ExtraUnitTemplates.h"

#include "content/Registry.h"
#include "content/UnitTemplates.h"

namespace game {

void RegisterExtraUnitTemplates() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterTemplate(UnitGroupTemplate("ScoutGroup", {UnitLook::Weapon::Sword, 0.26f, 1.15f}));
    RegisterTemplate(UnitGroupTemplate("KnightGroup", {UnitLook::Weapon::Sword, 0.47f, 1.85f}));
}

}  // namespace game
