/*
 * Stores shader property values by integer id, for materials and for the per-renderer blocks that
 * override them. Both rest on PropertyValues, which keeps each id once and holds a float in the x
 * of a vec4, so floats and colours share one id space. Reading an unset id gives a fixed default
 * from a material and the caller's fallback from a block.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace engine {

namespace detail {

void PropertyValues::Put(int id, glm::vec4 value) {
    const int inlined = std::min(count_, kInline);
    for (int i = 0; i < inlined; ++i)
        if (first_[i].first == id) {
            first_[i].second = value;
            return;
        }
    for (auto& [key, v] : more_)
        if (key == id) {
            v = value;
            return;
        }
    // Only a new id gets here. Three fill the inline slots and the fourth goes to more_; count_ is
    // then 4, while the first loop still scans three.
    if (count_ < kInline)
        first_[count_] = {id, value};
    else
        more_.emplace_back(id, value);
    ++count_;
}

// The pointer leads into this object's storage, so a later Put can leave it dangling when more_
// grows.
const glm::vec4* PropertyValues::Find(int id) const {
    const int inlined = std::min(count_, kInline);
    for (int i = 0; i < inlined; ++i)
        if (first_[i].first == id) return &first_[i].second;
    for (const auto& [key, v] : more_)
        if (key == id) return &v;
    return nullptr;
}

void PropertyValues::clear() {
    // Inline slots past count_ are not read, so their old contents can stay.
    count_ = 0;
    more_.clear();
}

}  // namespace detail

Material::Material(const Shader& shader, std::string name)
    : name(std::move(name)), shader_(&shader) {}

std::shared_ptr<Material> Material::Lit(Color baseColor, std::string name) {
    auto m = std::make_shared<Material>(Shader::Get(ShaderKind::Lit), std::move(name));
    m->SetColor(baseColor);
    return m;
}

void Material::SetFloat(int id, float v) {
    values_.Put(id, glm::vec4(v, 0, 0, 0));
}
float Material::GetFloat(int id) const {
    if (const glm::vec4* v = values_.Find(id)) return v->x;
    // Unset opacity has to read as 1, meaning opaque, unlike other floats.
    return id == Shader::OpacityId() ? 1.0f : 0.0f;
}
void Material::SetColor(int id, Color c) {
    values_.Put(id, c);
}
Color Material::GetColor(int id) const {
    if (const glm::vec4* v = values_.Find(id)) return *v;
    return colors::kWhite;
}
bool Material::HasProperty(int id) const {
    return values_.Find(id) != nullptr;
}

void MaterialPropertyBlock::SetFloat(int id, float v) {
    values_.Put(id, glm::vec4(v, 0, 0, 0));
}
void MaterialPropertyBlock::SetColor(int id, Color c) {
    values_.Put(id, c);
}
float MaterialPropertyBlock::GetFloat(int id, float fallback) const {
    const glm::vec4* v = values_.Find(id);
    return v ? v->x : fallback;
}
Color MaterialPropertyBlock::GetColor(int id, Color fallback) const {
    const glm::vec4* v = values_.Find(id);
    return v ? *v : fallback;
}
bool MaterialPropertyBlock::Has(int id) const {
    return values_.Find(id) != nullptr;
}

}  // namespace engine
