#include "engine/render/Material.h"

#include <algorithm>

namespace engine {

namespace {
using Values = std::vector<std::pair<int, glm::vec4>>;

void Put(Values& values, int id, glm::vec4 v) {
    for (auto& [key, value] : values)
        if (key == id) {
            value = v;
            return;
        }
    values.emplace_back(id, v);
}
const glm::vec4* Find(const Values& values, int id) {
    for (const auto& [key, value] : values)
        if (key == id) return &value;
    return nullptr;
}
}  // namespace

Material::Material(const Shader& shader, std::string name)
    : name(std::move(name)), shader_(&shader) {}

std::shared_ptr<Material> Material::Lit(Color baseColor, std::string name) {
    auto m = std::make_shared<Material>(Shader::Get(ShaderKind::Lit), std::move(name));
    m->SetColor(baseColor);
    return m;
}

void Material::SetFloat(int id, float v) {
    Put(values_, id, glm::vec4(v, 0, 0, 0));
}
float Material::GetFloat(int id) const {
    if (const glm::vec4* v = Find(values_, id)) return v->x;
    return id == Shader::OpacityId() ? 1.0f : 0.0f;
}
void Material::SetColor(int id, Color c) {
    Put(values_, id, c);
}
Color Material::GetColor(int id) const {
    if (const glm::vec4* v = Find(values_, id)) return *v;
    return colors::kWhite;
}
bool Material::HasProperty(int id) const {
    return Find(values_, id) != nullptr;
}

void MaterialPropertyBlock::SetFloat(int id, float v) {
    Put(values_, id, glm::vec4(v, 0, 0, 0));
}
void MaterialPropertyBlock::SetColor(int id, Color c) {
    Put(values_, id, c);
}
float MaterialPropertyBlock::GetFloat(int id, float fallback) const {
    const glm::vec4* v = Find(values_, id);
    return v ? v->x : fallback;
}
Color MaterialPropertyBlock::GetColor(int id, Color fallback) const {
    const glm::vec4* v = Find(values_, id);
    return v ? *v : fallback;
}
bool MaterialPropertyBlock::Has(int id) const {
    return Find(values_, id) != nullptr;
}

}  // namespace engine
