#pragma once
// SpriteRenderer: a flat textured quad in the 3D world (the grid's target-cell marker), tinted
// by colour and alpha-blended. It lies in the object's local x-y plane, or with `flat` on the
// local x-z plane (facing up).
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() : Renderer(Kind::Sprite) {}
    std::shared_ptr<Texture> texture;  // nullptr draws a plain rectangle
    Color color = colors::kWhite;
    glm::vec2 size{1, 1};  // world units before the object's scale
    bool flat = false;     // lie on local x-z (facing +y) instead of x-y
    // Ground marks that must not turn with their object (a figure's shadow): the quad keeps the
    // world's axes, turned by worldYaw (radians about +y), at the object's position plus
    // worldOffset, sized by the object's scale.
    bool keepWorldAxes = false;
    glm::vec3 worldOffset{0};
    float worldYaw = 0;
};

}  // namespace engine
