/*
 * Builds each basic shape and a merged mesh, then checks the geometry directly from the vertex and
 * index arrays, without drawing. The shape test works from a table of meshes with their expected
 * sizes, and first proves the indices valid because the triangle checks after it use them
 * unguarded. The merge test compares the result with its source meshes, relying on parts being
 * stored in the order given.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"

namespace {

using engine::Mesh;

struct Shape {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    // Full extents along x, y and z, not radii: a sphere of radius 0.5 has size 1, and a capsule's
    // height of 3 includes its round ends.
    glm::vec3 size;
    // Open shapes have no inside, so the test against the centre is left out for them.
    bool closed;
};

// Every builder: valid indices, unit normals, the stated size, and for closed shapes every
// triangle wound counter-clockwise seen from outside (what back-face culling relies on).
TEST(MeshTest, BuildersMakeWellFormedOutwardFacingShapes) {
    const Shape shapes[] = {
        {"box", Mesh::Box({1, 2, 3}), {1, 2, 3}, true},
        {"sphere", Mesh::Sphere(0.5f), {1, 1, 1}, true},
        {"cylinder", Mesh::Cylinder(0.5f, 2), {1, 2, 1}, true},
        {"cone", Mesh::Cone(1, 1), {2, 1, 2}, true},
        {"capsule", Mesh::Capsule(0.5f, 3), {1, 3, 1}, true},
        {"plane", Mesh::Plane({4, 6}, 3), {4, 0, 6}, false},
        {"quad", Mesh::Quad({2, 1}), {2, 1, 0}, false},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        const Mesh& m = *s.mesh;
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
        for (const auto& v : m.vertices) ASSERT_NEAR(glm::length(v.normal), 1, 1e-4f);
        const engine::Bounds b = m.ComputeBounds();
        // The tolerance is 2% of the size, since flat facets may fall slightly short of a true
        // curve. The small constant covers axes of size 0, such as the plane's y.
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(b.Size()[a], s.size[a], 2e-2f * s.size[a] + 1e-5f);
        const glm::vec3 center = b.Center();
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const glm::vec3 p0 = m.vertices[m.indices[t]].position;
            const glm::vec3 p1 = m.vertices[m.indices[t + 1]].position;
            const glm::vec3 p2 = m.vertices[m.indices[t + 2]].position;
            // Its length is twice the triangle's area, so a near-zero length shows a collapsed
            // triangle, and its direction depends on the winding.
            const glm::vec3 faceNormal = glm::cross(p1 - p0, p2 - p0);
            ASSERT_GT(glm::length(faceNormal), 1e-8f) << "triangle " << t / 3 << " has no area";
            const glm::vec3 vertexNormal = m.vertices[m.indices[t]].normal +
                                           m.vertices[m.indices[t + 1]].normal +
                                           m.vertices[m.indices[t + 2]].normal;
            // The sum need not be normalised, as only the sign matters: the winding and the stored
            // normals must agree, for open shapes too.
            ASSERT_GT(glm::dot(faceNormal, vertexNormal), 0) << "triangle " << t / 3;
            if (s.closed) {
                // The closed shapes are convex, so seen from the centre each outward face points
                // away. This catches a mesh whose winding and normals are both inverted, which the
                // check above would pass.
                ASSERT_GT(glm::dot(faceNormal, (p0 + p1 + p2) / 3.0f - center), 0);
            }
        }
    }
    // The quad faces a camera looking along +z; the plane faces up.
    EXPECT_EQ(Mesh::Quad()->vertices[0].normal, glm::vec3(0, 0, -1));
    EXPECT_EQ(Mesh::Plane()->vertices[0].normal, glm::vec3(0, 1, 0));
}

TEST(MeshTest, MergePlacesEveryPart) {
    auto box = Mesh::Box();
    auto cone = Mesh::Cone();
    const glm::mat4 up = glm::translate(glm::mat4(1), {0, 2, 0});
    const glm::mat4 turned = glm::rotate(glm::mat4(1), glm::radians(90.0f), {0, 0, 1});
    // up * turned turns the cone first and then lifts it. The other order would swing the lift
    // round as well and put the cone at x = -2. A quarter turn about z brings the cone's x radius
    // of 0.5 upright, so its top is at 2.5.
    auto merged = Mesh::Merge({{box.get(), glm::mat4(1)}, {cone.get(), up * turned}}, "unit");
    EXPECT_EQ(merged->name, "unit");
    ASSERT_EQ(merged->vertices.size(), box->vertices.size() + cone->vertices.size());
    ASSERT_EQ(merged->indices.size(), box->indices.size() + cone->indices.size());
    // The second part's indices are shifted by the first part's vertex count, or they would point
    // into the box.
    EXPECT_EQ(merged->indices[box->indices.size()], cone->indices[0] + box->vertices.size());
    const engine::Bounds b = merged->ComputeBounds();
    EXPECT_NEAR(b.max.y, 2.5f, 1e-4f);   // the turned cone reaches its radius above y = 2
    EXPECT_NEAR(b.min.y, -0.5f, 1e-4f);  // the box
    // Normals turn with their part.
    const auto& v = merged->vertices[box->vertices.size()];
    const auto& original = cone->vertices[0];
    // A w of 0 leaves translation out, so the turn alone gives the expected normal.
    EXPECT_NEAR(glm::length(glm::vec3(turned * glm::vec4(original.normal, 0)) - v.normal), 0,
                1e-4f);
}

}  // namespace
