#pragma once
// Material: a shader plus its property values ("_BaseColor", "_MainTex", and any float or
// colour by name). Materials are shared (std::shared_ptr) by every renderer that uses them;
// per-object changes go through a MaterialPropertyBlock on the renderer instead, so objects keep
// sharing one material and still batch together.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

namespace detail {
// Property values by id. The first few sit inside the object (a renderer's block rarely holds more
// than "_Flash", "_Opacity" and "_BaseColor"), so that reading or writing one touches no memory
// of its own; more go to the heap.
class PropertyValues {
public:
    void Put(int id, glm::vec4 value);
    // The value of that id, or nullptr.
    const glm::vec4* Find(int id) const;
    bool empty() const { return count_ == 0; }
    void clear();

private:
    static constexpr int kInline = 3;
    int count_ = 0;  // all of them: the inline ones first
    std::array<std::pair<int, glm::vec4>, kInline> first_{};
    std::vector<std::pair<int, glm::vec4>> more_;
};
}  // namespace detail

class Material {
public:
    explicit Material(const Shader& shader = Shader::Get(ShaderKind::Lit), std::string name = {});
    // A lit material of one colour (the common case for procedural models).
    static std::shared_ptr<Material> Lit(Color baseColor, std::string name = {});

    const Shader& shader() const { return *shader_; }
    void SetShader(const Shader& shader) { shader_ = &shader; }
    std::string name;

    // Alpha-blended materials are drawn after the opaque ones, back to front.
    bool transparent = false;
    // Lower draws first among transparent and UI-ordered draws.
    int renderQueue = 0;

    Color color() const { return GetColor(Shader::BaseColorId()); }
    void SetColor(Color c) { SetColor(Shader::BaseColorId(), c); }
    const std::shared_ptr<Texture>& mainTexture() const { return mainTexture_; }
    void SetMainTexture(std::shared_ptr<Texture> t) { mainTexture_ = std::move(t); }

    void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    void SetFloat(int id, float v);
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    float GetFloat(int id) const;
    void SetColor(std::string_view name, Color c) { SetColor(Shader::PropertyToID(name), c); }
    void SetColor(int id, Color c);
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Color GetColor(int id) const;
    bool HasProperty(int id) const;

private:
    const Shader* shader_;
    std::shared_ptr<Texture> mainTexture_;
    detail::PropertyValues values_;
};

// Per-renderer overrides of material properties ("_Flash", "_Opacity", "_BaseColor", ...).
// Copied into the renderer by Renderer::SetPropertyBlock, as a frame-independent value, or shared
// by the renderers of a model through Renderer::ShareBlock.
class MaterialPropertyBlock {
public:
    void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    void SetFloat(int id, float v);
    void SetColor(std::string_view name, Color c) { SetColor(Shader::PropertyToID(name), c); }
    void SetColor(int id, Color c);
    // The value set, or `fallback` when this block does not set it.
    float GetFloat(int id, float fallback = 0) const;
    Color GetColor(int id, Color fallback = colors::kWhite) const;
    bool Has(int id) const;
    bool IsEmpty() const { return values_.empty(); }
    void Clear() { values_.clear(); }

private:
    detail::PropertyValues values_;
};

}  // namespace engine
