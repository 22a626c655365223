#include "units/UnitNumber.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace game {

void UnitNumber::Awake() {
    for (engine::GameObject* arrangement : arrangements)
        if (arrangement) arrangement->SetActive(false);
}

void UnitNumber::ChangeNumber(int level) {
    for (int i = 0; i < kLevels; ++i)
        if (arrangements[i]) arrangements[i]->SetActive(i == level);
    for (int i = 0; i < kLevels; ++i) {
        if (i == level || !arrangements[i]) continue;
        engine::Destroy(arrangements[i]);
        arrangements[i] = nullptr;
    }
}

}  // namespace game
