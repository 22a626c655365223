#pragma once
// Camera: a perspective view from its object's transform, looking along Forward (+z local).
//
// Screen convention (shared with engine::Input and the UI): screen points are in pixels of the
// render target, origin at the top-left pixel corner, x to the right, y DOWN. WorldToScreenPoint
// returns (x, y, depth) where depth is the distance in front of the camera along its forward
// axis (negative behind it). ScreenPointToRay takes the same (x, y).
//
// The main camera is the first enabled camera, in enable order, whose object is tagged
// "MainCamera"; failing that, the first enabled camera.
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Ray.h"
#include "engine/render/Color.h"
#include "engine/render/Texture.h"

namespace engine {

class Camera : public Component {
public:
    static Camera* Main();

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    bool clearColor = true;
    LayerMask cullingMask = LayerMask::Everything();
    // Cameras draw in increasing depth order; later ones draw over earlier ones.
    float depth = 0;
    // When set, the camera renders into this texture instead of the screen.
    std::shared_ptr<RenderTexture> targetTexture;

    // Size in pixels of what the camera renders into (target texture, else the screen).
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    // z of the screen point is ignored; the ray starts on the near plane.
    Ray ScreenPointToRay(glm::vec2 screen) const;
    glm::vec3 ScreenToWorldPoint(glm::vec3 screenWithDepth) const;

    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<Camera*>& All();
};

// Size of the window's drawable area in pixels; set by the platform layer each frame (and by
// Graphics::Render), read by cameras and the UI.
class Screen {
public:
    static int Width() { return width_; }
    static int Height() { return height_; }
    static void SetSize(int width, int height);

private:
    static inline int width_ = 540;
    static inline int height_ = 960;
};

}  // namespace engine
