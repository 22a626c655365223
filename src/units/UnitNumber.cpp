/*
 * Builds a group's unit arrangements level by level as they are asked for, and keeps just the
 * chosen one.
 */
#include "units/UnitNumber.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace game {

engine::GameObject* UnitNumber::Arrangement(int level) {
    if (level < 0 || level >= kLevels) return nullptr;
    engine::GameObject*& arrangement = arrangements[static_cast<std::size_t>(level)];
    if (arrangement) return arrangement;
    // One construction: the units wake together once the whole arrangement is built.
    gameObject().scene().Construct([&] {
        arrangement = engine::GameObject::Create("Level" + std::to_string(level), &transform());
        // Switched off before the builder runs, so units built under it stay inactive until
        // ChangeNumber activates the arrangement.
        arrangement->SetActive(false);
        if (buildArrangement) buildArrangement(arrangement->transform(), level);
    });
    return arrangement;
}

void UnitNumber::ChangeNumber(int level) {
    if (engine::GameObject* kept = Arrangement(level)) kept->SetActive(true);
    // Level 5, say, matches no index, so every built arrangement goes. A cleared entry can be
    // built again.
    for (int i = 0; i < kLevels; ++i) {
        if (i == level || !arrangements[i]) continue;
        engine::Destroy(arrangements[i]);
        arrangements[i] = nullptr;
    }
}

}  // namespace game
