#include "units/PropertyBlockManager.h"

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

namespace game {

void PropertyBlockManager::Awake() {
    renderers_.clear();
    gameObject().GetComponentsInChildren(renderers_, true);
}

void PropertyBlockManager::Apply() {
    for (engine::Renderer* renderer : renderers_) renderer->SetPropertyBlock(propertyBlock_);
}

}  // namespace game
