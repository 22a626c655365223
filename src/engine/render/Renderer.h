#pragma once
// Renderer: the base of every component that draws in the 3D pass (meshes, sprites, lines,
// particles). It holds the shared materials (swappable as a list, e.g. a faction's look) and a
// per-renderer property block whose "_Flash", "_Opacity" and "_BaseColor" the lit shader reads;
// the renderers of one model can instead all draw with one block they share, so a model-wide
// change (a hit's flash, every step of it) is one write, not a copy into each renderer.
//
// A renderer draws while its component is enabled and its object active; it registers itself
// with the frame's draw list in OnEnable and leaves it in OnDisable.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

class Renderer : public Component {
public:
    ~Renderer() override;

    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // The first material, or nullptr.
    const std::shared_ptr<Material>& sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);

    // Copies the block's values into the renderer (an empty block clears the overrides); a
    // block shared before is no longer read.
    void SetPropertyBlock(const MaterialPropertyBlock& block) {
        block_ = block;
        sharedBlock_.reset();
    }
    // Draws with `block` from now on, as it is at each draw, instead of a copy of its own
    // (nullptr: back to its own block).
    void ShareBlock(std::shared_ptr<const MaterialPropertyBlock> block) {
        sharedBlock_ = std::move(block);
    }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = propertyBlock(); }
    const MaterialPropertyBlock& propertyBlock() const {
        return sharedBlock_ ? *sharedBlock_ : block_;
    }

    // Whether the renderer is drawn at all (independent of the component's enabled flag).
    bool visible = true;
    // Draw order among transparent renderers of equal distance (higher is later).
    int sortingOrder = 0;

    void OnEnable() override;
    void OnDisable() override;

    // Every renderer now enabled and active, in enable order (the draw list).
    static const std::vector<Renderer*>& All();

    // Which drawer handles it; lets the frame sort renderers without a cast per renderer.
    enum class Kind { Mesh, Sprite, Line };
    Kind kind() const { return kind_; }

protected:
    explicit Renderer(Kind kind) : kind_(kind) {}

    std::vector<std::shared_ptr<Material>> materials_;
    MaterialPropertyBlock block_;

private:
    std::shared_ptr<const MaterialPropertyBlock> sharedBlock_;
    Kind kind_;
    int registrySlot_ = -1;
};

}  // namespace engine
