#pragma once
// PropertyBlockManager: one per-renderer property block applied to every renderer of a model,
// so flashes and transparency change one entity without copying the shared materials.
//
// @warning The renderers are collected in Awake; renderers added to the model later are not
// covered.
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {
class Renderer;
}

namespace game {

class PropertyBlockManager : public engine::Component {
public:
    engine::MaterialPropertyBlock& PropertyBlock() { return propertyBlock_; }
    const std::vector<engine::Renderer*>& Renderers() const { return renderers_; }

    void Awake() override;
    // Copies PropertyBlock into every renderer.
    void Apply();

private:
    engine::MaterialPropertyBlock propertyBlock_;
    std::vector<engine::Renderer*> renderers_;
};

}  // namespace game
