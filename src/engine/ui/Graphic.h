#pragma once
// Graphic: the base of UI elements that draw (Image, Text). Needs a RectTransform on the same
// object and a Canvas above it. Raycast targets are what the EventSystem hits.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"

namespace engine {

class RectTransform;
class Canvas;

class Graphic : public Component {
public:
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    float alpha() const { return color_.a; }
    void SetAlpha(float a) { color_.a = a; }

    // nullptr draws with the default UI shader; e.g. a greyscale material for disabled icons.
    const std::shared_ptr<Material>& material() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

    // Whether the pointer can hit this element.
    bool raycastTarget = true;

    RectTransform& rectTransform() const;
    // The nearest canvas above (or on) this object, or nullptr.
    Canvas* canvas() const;

    void Awake() override;

protected:
    Color color_ = colors::kWhite;
    std::shared_ptr<Material> material_;
    mutable RectTransform* rect_ = nullptr;
};

}  // namespace engine
