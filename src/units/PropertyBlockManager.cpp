/*
 * Each renderer found in Awake gets the same block, so a later write through PropertyBlock() needs
 * no loop over them.
 */
#include "units/PropertyBlockManager.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

namespace game {

void PropertyBlockManager::Awake() {
    std::vector<engine::Renderer*> renderers;
    gameObject().GetComponentsInChildren(renderers, true);
    for (engine::Renderer* renderer : renderers) renderer->ShareBlock(propertyBlock_);
}

}  // namespace game
