#pragma once
// Mesh: triangles with positions, normals and texture coordinates, kept on the CPU and uploaded
// to the GPU on first draw (and again after Touch). Meshes are shared between renderers through
// std::shared_ptr; the procedural builders make the game's models, so no art files are needed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Vertex {
    glm::vec3 position{0};
    glm::vec3 normal{0, 1, 0};
    glm::vec2 uv{0};
};

struct Bounds {
    glm::vec3 min{0};
    glm::vec3 max{0};
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
};

class Mesh {
public:
    Mesh();
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    std::vector<Vertex> vertices;
    // Triangle list; each triangle (a, b, c) faces the side cross(b - a, c - a) points to
    // (counter-clockwise seen from outside in right-handed terms).
    std::vector<std::uint32_t> indices;

    std::size_t TriangleCount() const { return indices.size() / 3; }
    Bounds ComputeBounds() const;
    // ComputeBounds, kept until the mesh is touched (the renderer reads it every frame).
    const Bounds& LocalBounds() const;
    // No two of its front faces ever cover each other (a convex solid, a flat plane): see-through
    // copies of it need no depth pre-pass and draw together in one call. The builders set it.
    bool convex = false;
    // Call after editing vertices or indices so the GPU copy is refreshed.
    void Touch() { ++version_; }
    std::uint64_t Id() const { return id_; }
    std::uint64_t Version() const { return version_; }

    // Builders; every shape is centred on the origin unless noted.
    static std::shared_ptr<Mesh> Box(glm::vec3 size = glm::vec3(1));
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 12);
    // Axis along y, from -height/2 to +height/2.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1, int segments = 16);
    // Base at y = -height/2, tip at +height/2.
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1, int segments = 16);
    // Total height including both caps, axis along y.
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2, int segments = 16,
                                         int capRings = 6);
    // Horizontal (normal +y), size x by z, subdivided into cells for nicer lighting.
    static std::shared_ptr<Mesh> Plane(glm::vec2 size = glm::vec2(10), int cells = 1);
    // Vertical (normal -z, facing a camera that looks along +z), size x by y.
    static std::shared_ptr<Mesh> Quad(glm::vec2 size = glm::vec2(1));

    struct Part {
        const Mesh* mesh;
        glm::mat4 transform;
    };
    // One mesh from several placed parts (a unit's body, head and weapon drawn in one call).
    static std::shared_ptr<Mesh> Merge(const std::vector<Part>& parts, std::string name = {});

private:
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    mutable Bounds bounds_;
    mutable std::uint64_t boundsVersion_ = 0;
};

}  // namespace engine
