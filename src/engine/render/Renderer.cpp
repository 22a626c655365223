#include "engine/render/Renderer.h"

namespace engine {

namespace {
// The draw list: swap-remove keeps enable/disable O(1); draw order within a batch does not
// matter, and transparent draws are sorted by distance anyway.
std::vector<Renderer*>& Registry() {
    // Never destroyed: components may leave it during static destruction at exit.
    static auto* all = new std::vector<Renderer*>();
    return *all;
}
}  // namespace

Renderer::~Renderer() {
    Renderer::OnDisable();
}

const std::vector<Renderer*>& Renderer::All() {
    return Registry();
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
}

const std::shared_ptr<Material>& Renderer::sharedMaterial() const {
    static const std::shared_ptr<Material> none;
    return materials_.empty() ? none : materials_.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty())
        materials_.push_back(std::move(material));
    else
        materials_.front() = std::move(material);
}

void Renderer::OnEnable() {
    if (registrySlot_ >= 0) return;
    auto& all = Registry();
    registrySlot_ = static_cast<int>(all.size());
    all.push_back(this);
}

void Renderer::OnDisable() {
    if (registrySlot_ < 0) return;
    auto& all = Registry();
    const auto slot = static_cast<std::size_t>(registrySlot_);
    all[slot] = all.back();
    all[slot]->registrySlot_ = registrySlot_;
    all.pop_back();
    registrySlot_ = -1;
}

}  // namespace engine
