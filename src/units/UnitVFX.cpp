#include "units/UnitVFX.h"

#include "units/Unit.h"

namespace game {

void UnitVFX::Awake() {
    target = GetComponentInParent<Unit>(true);
}

}  // namespace game
