#pragma once
// Internal seam between the renderer's CPU side (components, meshes, textures) and its GL
// backend in render/gl. No GL types here; nothing outside the render and ui modules includes it.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Texture;
class Material;
class Camera;

namespace detail {

// GPU copies die with their CPU owners; harmless without a context.
void ReleaseMesh(std::uint64_t meshId);
void ReleaseTexture(std::uint64_t textureId);

// What the UI hands the renderer each frame: triangles in canvas space with their texture.
struct UiVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
    float greyscale = 0;  // 1: the pixel is turned grey (a disabled icon)
};
struct UiBatch {
    const Texture* texture = nullptr;  // nullptr: white
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};
struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiBatch> batches;
    // Screen space: vertices are screen pixels (y down). World space: vertices are world
    // positions, drawn with depth testing in the 3D pass; `depth` sorts them back to front.
    bool worldSpace = false;
    float sortDistance = 0;
    void Clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};
// The UI module installs this; the renderer calls it once per camera pass with the camera (for
// world-space canvases) or nullptr (screen-space canvases, once per frame), and the screen
// size. It returns the draw lists to draw, in order.
using UiSource =
    std::function<const std::vector<UiDrawList*>&(const Camera* camera, int width, int height)>;
void SetUiSource(UiSource source);

}  // namespace detail
}  // namespace engine
