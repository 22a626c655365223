#pragma once
// CanvasGroup: fades and locks a whole UI subtree. Nested groups combine: alpha multiplies, and
// interactable / blocksRaycasts are false if any group above says false (unless a group sets
// ignoreParentGroups).
#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Combined values of every enabled group on `object` and its ancestors.
    static float EffectiveAlpha(const GameObject& object);
    static bool EffectiveInteractable(const GameObject& object);
    static bool EffectiveBlocksRaycasts(const GameObject& object);
};

}  // namespace engine
