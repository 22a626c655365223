#pragma once
// Shaders are the engine's built-in programs, chosen by name; materials point at one.
//   "Lit"        Lambert/toon lit, instanced; reads _BaseColor, _MainTex, _Flash, _Opacity
//   "Unlit"      flat colour times texture; same properties
//   "Sprite"     sprites, lines and particles (vertex colour times texture)
//   "UI"         user-interface images and text
//   "UIGreyscale" the same, drawn in grey (disabled card icons)
// Property names are turned into small integer ids once (PropertyToID), so per-frame writes
// compare integers, not strings.
#include <string>
#include <string_view>

namespace engine {

enum class ShaderKind { Lit, Unlit, Sprite, UI, UIGreyscale };

class Shader {
public:
    // The built-in shader of that name, or nullptr.
    static const Shader* Find(std::string_view name);
    static const Shader& Get(ShaderKind kind);
    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);

    ShaderKind Kind() const { return kind_; }
    const std::string& Name() const { return name_; }

    // Ids of the properties the built-in shaders read.
    static int BaseColorId();
    static int FlashId();
    static int OpacityId();
    static int MainTexId();

    Shader(ShaderKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}

private:
    ShaderKind kind_;
    std::string name_;
};

}  // namespace engine
