#pragma once
// PropertyBlockManager: one property block drawn with by every renderer of a model, so flashes
// and transparency change one entity without copying the shared materials. The renderers share
// the block: a value set in it shows on all of them at once.
//
// @warning The renderers are collected in Awake; renderers added to the model later are not
// covered.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace game {

class PropertyBlockManager : public engine::Component {
public:
    engine::MaterialPropertyBlock& PropertyBlock() { return *propertyBlock_; }

    void Awake() override;

private:
    // Shared with the renderers, which may outlive this component while the model is taken
    // apart.
    std::shared_ptr<engine::MaterialPropertyBlock> propertyBlock_ =
        std::make_shared<engine::MaterialPropertyBlock>();
};

}  // namespace game
