/*
 * Keeps property names in one process-wide list, where a name's position is its id, and serves the
 * fixed shader table that Find searches by name and Get indexes by kind.
 */
#include "engine/render/Shader.h"

#include <array>
#include <vector>

namespace engine {

namespace {
std::vector<std::string>& PropertyNames() {
    static std::vector<std::string> names;
    return names;
}

// Entries stand in the order of ShaderKind, because Get uses the enum value as the index: Sprite
// is 2, so it must be shaders[2].
const std::array<Shader, 5>& BuiltIns() {
    static const std::array<Shader, 5> shaders{
        Shader(ShaderKind::Lit, "Lit"), Shader(ShaderKind::Unlit, "Unlit"),
        Shader(ShaderKind::Sprite, "Sprite"), Shader(ShaderKind::UI, "UI"),
        Shader(ShaderKind::UIGreyscale, "UIGreyscale")};
    return shaders;
}
}  // namespace

const Shader* Shader::Find(std::string_view name) {
    for (const Shader& s : BuiltIns())
        if (s.Name() == name) return &s;
    return nullptr;
}

const Shader& Shader::Get(ShaderKind kind) {
    return BuiltIns()[static_cast<std::size_t>(kind)];
}

int Shader::PropertyToID(std::string_view name) {
    auto& names = PropertyNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    // An unseen name is appended and nothing is removed, so ids stay fixed: with two names stored,
    // the next gets 2.
    names.emplace_back(name);
    return static_cast<int>(names.size() - 1);
}

const std::string& Shader::PropertyName(int id) {
    // at() throws std::out_of_range for an unknown id, negative ones included, since the cast
    // makes them huge.
    return PropertyNames().at(static_cast<std::size_t>(id));
}

int Shader::BaseColorId() {
    static const int id = PropertyToID("_BaseColor");
    return id;
}
int Shader::FlashId() {
    static const int id = PropertyToID("_Flash");
    return id;
}
int Shader::OpacityId() {
    static const int id = PropertyToID("_Opacity");
    return id;
}
int Shader::MainTexId() {
    static const int id = PropertyToID("_MainTex");
    return id;
}

}  // namespace engine
