/*
 * Builds triangle meshes on the CPU from a few shared pieces and keeps their identity and cached
 * bounds. The round shapes describe a profile that AddLathe sweeps around y, with AddDisc closing
 * flat ends; Box and Quad use AddQuad, and Plane lays out its own grid. Each piece appends to the
 * mesh and offsets its indices by the vertex count it found, so pieces can be added one after
 * another. Merge joins finished meshes in the same way.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>

#include "engine/render/RenderBackend.h"

namespace engine {

namespace {
// Ids count up and are not reused, so a new mesh cannot be mistaken for a destroyed one, even at
// the same address.
std::atomic<std::uint64_t> nextMeshId{1};

// Every builder's shape is a convex solid or a flat sheet.
std::shared_ptr<Mesh> Named(const char* name) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    m->convex = true;
    return m;
}

void AddQuad(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    // a b c d counter-clockwise seen from the side `n` points to.
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, {0, 0}});
    m.vertices.push_back({b, n, {1, 0}});
    m.vertices.push_back({c, n, {1, 1}});
    m.vertices.push_back({d, n, {0, 1}});
    // Two triangles share the diagonal a-c. For a second quad base is 4, which gives 4 5 6 and 4 6
    // 7.
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A surface of revolution around y from a profile of (radius, y, normal radial, normal y)
// points; rows are joined by quads.
struct ProfilePoint {
    float radius, y, nr, ny, v;
};
void AddLathe(Mesh& m, const std::vector<ProfilePoint>& profile, int segments) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    // Each row repeats its first point at the end, so that u can reach 1 at the seam instead of
    // running backwards to 0 across the last quad. With 16 segments a row has 17 vertices.
    const auto ring = static_cast<std::uint32_t>(segments + 1);
    for (const ProfilePoint& p : profile) {
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float a = u * glm::two_pi<float>();
            const float cx = std::sin(a), cz = std::cos(a);
            glm::vec3 n{cx * p.nr, p.ny, cz * p.nr};
            // Normalizing a zero vector would divide by zero, so a profile point without a normal
            // keeps zero.
            if (glm::dot(n, n) > 0) n = glm::normalize(n);
            m.vertices.push_back({{cx * p.radius, p.y, cz * p.radius}, n, {u, p.v}});
        }
    }
    // Stops one row early, since each step joins row r to the row above it. With 16 segments, r =
    // 1 and s = 2, i0 is base + 19 and j0, directly above, is base + 36.
    for (std::uint32_t r = 0; r + 1 < profile.size(); ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t i0 = base + r * ring + s, i1 = i0 + 1;
            const std::uint32_t j0 = i0 + ring, j1 = j0 + 1;
            // Profile runs bottom to top; wind counter-clockwise seen from outside. Next to a
            // pole (a point of the profile on the axis) one of the quad's two triangles has no
            // area and is left out.
            if (std::abs(profile[r].radius) > 1e-6f)
                m.indices.insert(m.indices.end(), {i0, i1, j1});
            // Tests the upper row, because this triangle's short edge j1-j0 lies there. The
            // tolerance is needed since the sine of a float pi is not exactly zero at a sphere's
            // top pole.
            if (std::abs(profile[r + 1].radius) > 1e-6f)
                m.indices.insert(m.indices.end(), {i0, j1, j0});
        }
    }
}

// A flat disc at height y facing up (+1) or down (-1).
void AddDisc(Mesh& m, float radius, float y, float facing, int segments) {
    // The disc makes its own rim vertices instead of sharing those of the side wall, because they
    // need a vertical normal to keep the edge sharp.
    const auto center = static_cast<std::uint32_t>(m.vertices.size());
    const glm::vec3 n{0, facing, 0};
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        const float a = static_cast<float>(s) / static_cast<float>(segments) * glm::two_pi<float>();
        m.vertices.push_back({{std::sin(a) * radius, y, std::cos(a) * radius},
                              n,
                              {0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f}});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        // Rim vertices follow the centre directly. The repeated last one lets b be a + 1 even in
        // the final segment, without wrapping.
        const std::uint32_t a = center + 1 + s, b = a + 1;
        if (facing > 0)
            m.indices.insert(m.indices.end(), {center, a, b});
        else
            m.indices.insert(m.indices.end(), {center, b, a});
    }
}
}  // namespace

Mesh::Mesh() : id_(nextMeshId++) {}
Mesh::~Mesh() {
    // Hands the id to the backend so that it can drop what it holds for this mesh. Meshes cannot
    // be copied, so no two objects release the same id.
    detail::ReleaseMesh(id_);
}

Bounds Mesh::ComputeBounds() const {
    if (vertices.empty()) return {};
    // Starting from a real vertex matters: a zero box would stretch the bounds to the origin for a
    // mesh that lies away from it.
    Bounds b{vertices[0].position, vertices[0].position};
    for (const Vertex& v : vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

const Bounds& Mesh::LocalBounds() const {
    // version_ starts at 1 and boundsVersion_ at 0, so the first call computes. Later edits show
    // here only after Touch; without it the old box is returned.
    if (boundsVersion_ != version_) {
        bounds_ = ComputeBounds();
        boundsVersion_ = version_;
    }
    return bounds_;
}

std::shared_ptr<Mesh> Mesh::Box(glm::vec3 size) {
    auto m = Named("Box");
    // Corners are not shared between faces: six quads give 24 vertices, so each face keeps its own
    // flat normal and full texture square.
    const glm::vec3 h = size * 0.5f;
    AddQuad(*m, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 0, 1});
    AddQuad(*m, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z},
            {0, 0, -1});
    AddQuad(*m, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {1, 0, 0});
    AddQuad(*m, {-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z},
            {-1, 0, 0});
    AddQuad(*m, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, {0, 1, 0});
    AddQuad(*m, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z},
            {0, -1, 0});
    return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    auto m = Named("Sphere");
    segments = std::max(segments, 3);
    // With a single ring both profile points would be poles and no triangle would be left. The
    // clamp on segments likewise keeps the solid from collapsing and AddLathe from dividing by
    // zero.
    rings = std::max(rings, 2);
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        const float t = static_cast<float>(r) / static_cast<float>(rings);
        const float theta = glm::pi<float>() * t;  // 0 at the bottom pole
        // On a sphere the unit normal is also the direction to the point, so it is computed once
        // and scaled by the radius for the position.
        const float nr = std::sin(theta), ny = -std::cos(theta);
        profile.push_back({radius * nr, radius * ny, nr, ny, t});
    }
    AddLathe(*m, profile, segments);
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    auto m = Named("Cylinder");
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    AddLathe(*m, {{radius, -h, 1, 0, 0}, {radius, h, 1, 0, 1}}, segments);
    AddDisc(*m, radius, h, 1, segments);
    AddDisc(*m, radius, -h, -1, segments);
    return m;
}

std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int segments) {
    auto m = Named("Cone");
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    // Side normal tilts up by the slope of the cone.
    const glm::vec2 n = glm::normalize(glm::vec2(height, radius));
    AddLathe(*m, {{radius, -h, n.x, n.y, 0}, {0, h, n.x, n.y, 1}}, segments);
    AddDisc(*m, radius, -h, -1, segments);
    return m;
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments, int capRings) {
    auto m = Named("Capsule");
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    // Half the length of the straight part: radius 0.5 and height 2 give 0.5. When the height is
    // less than two radii this is 0 and the shape becomes a sphere of the full radius, taller than
    // asked.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= capRings; ++r) {  // bottom hemisphere
        const float theta =
            glm::half_pi<float>() * static_cast<float>(r) / static_cast<float>(capRings);
        const float nr = std::sin(theta), ny = -std::cos(theta);
        profile.push_back({radius * nr, -half + radius * ny, nr, ny, 0});
    }
    // The equator appears again, now at +half. The quads between the two equator rows form the
    // straight wall, so no separate cylinder is needed.
    for (int r = 0; r <= capRings; ++r) {  // top hemisphere
        const float theta =
            glm::half_pi<float>() * (1 + static_cast<float>(r) / static_cast<float>(capRings));
        const float nr = std::sin(theta), ny = -std::cos(theta);
        profile.push_back({radius * nr, half + radius * ny, nr, ny, 1});
    }
    const float total = 2 * (half + radius);
    // v follows height rather than row number, so a texture is not squeezed into the caps. For the
    // default size, the lower equator at y = -0.5 gets (-0.5 + 0.5 + 0.5) / 2 = 0.25.
    for (ProfilePoint& p : profile) p.v = total > 0 ? (p.y + half + radius) / total : 0;
    AddLathe(*m, profile, segments);
    return m;
}

std::shared_ptr<Mesh> Mesh::Plane(glm::vec2 size, int cells) {
    auto m = Named("Plane");
    cells = std::max(cells, 1);
    // Neighbouring cells share vertices, so n cells a side need n + 1 points; i + row is the same
    // x one step further in z.
    const auto row = static_cast<std::uint32_t>(cells + 1);
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            const glm::vec2 t{static_cast<float>(x) / static_cast<float>(cells),
                              static_cast<float>(z) / static_cast<float>(cells)};
            m->vertices.push_back(
                {{(t.x - 0.5f) * size.x, 0, (t.y - 0.5f) * size.y}, {0, 1, 0}, t});
        }
    }
    for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(cells); ++z) {
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(cells); ++x) {
            const std::uint32_t i = z * row + x;
            // Counter-clockwise seen from above (+y).
            m->indices.insert(m->indices.end(), {i, i + row, i + row + 1, i, i + row + 1, i + 1});
        }
    }
    return m;
}

std::shared_ptr<Mesh> Mesh::Quad(glm::vec2 size) {
    auto m = Named("Quad");
    const glm::vec2 h = size * 0.5f;
    // Faces -z: counter-clockwise seen from a viewer at -z.
    AddQuad(*m, {h.x, -h.y, 0}, {-h.x, -h.y, 0}, {-h.x, h.y, 0}, {h.x, h.y, 0}, {0, 0, -1});
    // Seen from the front, u runs left to right and v top to bottom (texture rows run top
    // first).
    for (Vertex& v : m->vertices) v.uv = 1.0f - v.uv;
    return m;
}

// Bakes each part's transform into its vertices and leaves the sources unchanged. The result keeps
// convex false, since separate parts may cover each other even when each is convex.
std::shared_ptr<Mesh> Mesh::Merge(const std::vector<Part>& parts, std::string name) {
    auto m = std::make_shared<Mesh>();
    m->name = name.empty() ? "Merged" : std::move(name);
    for (const Part& part : parts) {
        if (!part.mesh) continue;
        const auto base = static_cast<std::uint32_t>(m->vertices.size());
        // The inverse transpose keeps normals perpendicular under uneven scaling. Scaling x by 2
        // turns a (1, 1, 0) normal into (0.5, 1, 0) before normalizing, where the plain matrix
        // would tilt it the wrong way.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(part.transform)));
        for (Vertex v : part.mesh->vertices) {
            v.position = glm::vec3(part.transform * glm::vec4(v.position, 1));
            v.normal = glm::normalize(normalMatrix * v.normal);
            m->vertices.push_back(v);
        }
        // A part's indices count from its own first vertex, so they are shifted by the vertices
        // already merged.
        for (std::uint32_t i : part.mesh->indices) m->indices.push_back(base + i);
    }
    return m;
}

}  // namespace engine
