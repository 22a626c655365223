#pragma once
// RenderQueue: the backend-independent half of drawing a camera's view. It gathers what a camera
// sees, sorts it and builds the data a backend submits as it stands:
//   - mesh instances, opaque ones grouped by mesh, shader and texture (one instanced draw per
//     group: a material's colour travels with each instance), then transparent ones far to near,
//     neighbours of one convex mesh drawn together;
//   - one stream of coloured, textured triangles for sprites, lines, particles and UI, cut into
//     batches that share a texture, in draw order.
// Meshes (by their bounds), sprites, line segments and particles wholly outside the camera's
// view volume are left out.
// It makes no GPU calls, so tests check it without a context. The buffers keep their capacity
// from frame to frame: a steady frame allocates nothing here.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class Camera;
class Material;
class Mesh;
class Texture;

namespace detail {
struct UiDrawList;
}

// What the mesh program reads per instance.
struct MeshInstance {
    glm::mat4 model;
    glm::vec4 color;
    glm::vec4 params;  // x: flash, y: opacity
};

// `count` instances of the mesh from instances()[first], drawn with the shader and texture of
// `material` (the batch's first; the others differ only in colour, which each instance holds).
struct MeshBatch {
    const Mesh* mesh;
    const Material* material;
    std::uint32_t first;
    std::uint32_t count;
    // See-through and not convex: the instance first fills its own depth, then draws its nearest
    // surface, so its own back faces do not show through it (such batches hold one instance).
    bool depthPrePass = false;
};

// What a flat batch samples.
enum class FlatImage : std::uint8_t {
    Texture,       // the batch's texture; white when it has none
    ParticleDisc,  // the backend's soft round disc for particles
};

// The flat program draws vertex colour x texture (glyphs are white with their coverage in alpha),
// turned grey where `greyscale` is 1.
struct FlatVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
    float greyscale = 0;
};

// `indexCount` indices of flatIndices() from `firstIndex`, drawn with one texture.
struct FlatBatch {
    const Texture* texture;
    FlatImage image;
    std::uint32_t firstIndex;
    std::uint32_t indexCount;
};

class RenderQueue {
public:
    // Replaces the mesh instances and batches with the mesh renderers `camera` draws.
    void GatherMeshes(const Camera& camera);
    // Appends the camera's sprites and lines (in draw-list order), then its particles.
    void GatherFlat(const Camera& camera);
    // Appends UI draw lists in order, merging neighbouring batches that share a texture.
    void AddUi(const std::vector<detail::UiDrawList*>& lists);
    // Empties the flat stream (after the backend drew it).
    void ClearFlat();

    const std::vector<MeshInstance>& instances() const { return instances_; }
    const std::vector<MeshBatch>& opaque() const { return opaque_; }
    const std::vector<MeshBatch>& transparent() const { return transparent_; }
    const std::vector<FlatVertex>& flatVertices() const { return flatVertices_; }
    const std::vector<std::uint32_t>& flatIndices() const { return flatIndices_; }
    const std::vector<FlatBatch>& flatBatches() const { return flatBatches_; }

    // Orders cameras by depth, keeping enable order among equals; allocation-free.
    static void SortByDepth(std::vector<Camera*>& cameras);
    // RGBA8 pixels of the soft round disc particles are drawn with: white, alpha falling off
    // towards the rim.
    static std::vector<std::uint8_t> ParticleDiscImage(int size);

private:
    struct MeshItem {
        const Mesh* mesh;
        const Material* material;
        MeshInstance instance;
        float distance;  // squared, from the camera; transparent items only
    };
    void Quad(const glm::vec3 corners[4], const glm::vec4& color, const Texture* texture,
              FlatImage image);
    void Begin(const Texture* texture, FlatImage image);

    std::vector<MeshItem> opaqueItems_, transparentItems_;
    std::vector<MeshInstance> instances_;
    std::vector<MeshBatch> opaque_, transparent_;
    std::vector<FlatVertex> flatVertices_;
    std::vector<std::uint32_t> flatIndices_;
    std::vector<FlatBatch> flatBatches_;
};

}  // namespace engine
