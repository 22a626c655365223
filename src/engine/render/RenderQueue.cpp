/*
 * Turns what a camera sees into plain arrays that a backend can walk without asking the scene
 * again. GatherMeshes filters the mesh renderers into item lists, sorts them, then cuts the sorted
 * runs into batches that index one shared instance array; each call overwrites the last result, so
 * it has to be drawn before the next camera is gathered. The flat stream works the other way:
 * GatherFlat and AddUi append to the same vertices, indices and batches until ClearFlat, so the
 * order of calls is the order of drawing. Batches hold raw mesh, material and texture pointers,
 * whose owners must outlive the drawing.
 */
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

namespace {

bool DrawnBy(const Camera& camera, const Component& c) {
    return camera.cullingMask.Contains(c.gameObject().Layer());
}

// Meshes of one batch share these; the colour is per instance.
bool SameDraw(const Mesh* mesh, const Material& material, const MeshBatch& batch) {
    // Shader and texture are compared by identity, not content. Two materials that differ in
    // anything else still share a batch, which keeps the first one's material.
    return batch.mesh == mesh && &batch.material->shader() == &material.shader() &&
           batch.material->mainTexture() == material.mainTexture();
}

// The mesh's bounds placed by `model`, as a sphere around their centre.
bool InView(const Frustum& frustum, const Mesh& mesh, const glm::mat4& model) {
    const Bounds& b = mesh.LocalBounds();
    const glm::vec3 center = glm::vec3(model * glm::vec4(b.Center(), 1));
    // The longest transformed axis scales the radius, so uneven scaling cannot make the sphere too
    // small: a scale of (1, 2, 3) counts as 3. Squared lengths are compared first, so a single
    // root is enough.
    const float scale = std::sqrt(std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                                            glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                                            glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
    return frustum.Intersects(center, glm::length(b.Size()) * 0.5f * scale);
}

Frustum ViewVolume(const Camera& camera) {
    return Frustum(camera.ProjectionMatrix() * camera.ViewMatrix());
}

// A value set in the property block wins over the material's own, which is passed as the fallback.
// Opacity lands in params.y, where GatherMeshes reads it to pick the list.
MeshInstance MakeInstance(const Renderer& r, const Material& m) {
    const MaterialPropertyBlock& block = r.propertyBlock();
    const Color base = block.GetColor(Shader::BaseColorId(), m.color());
    const float flash = block.GetFloat(Shader::FlashId(), m.GetFloat(Shader::FlashId()));
    const float opacity = block.GetFloat(Shader::OpacityId(), m.GetFloat(Shader::OpacityId()));
    return {r.transform().LocalToWorld(), base, {flash, opacity, 0, 0}};
}

}  // namespace

void RenderQueue::GatherMeshes(const Camera& camera) {
    opaqueItems_.clear();
    transparentItems_.clear();
    const glm::vec3 eye = camera.transform().Position();
    const Frustum frustum = ViewVolume(camera);
    for (Renderer* r : Renderer::All()) {
        // The kind test must come before the cast below, which is unchecked.
        if (!r->visible || r->kind() != Renderer::Kind::Mesh || !DrawnBy(camera, *r)) continue;
        auto* mr = static_cast<MeshRenderer*>(r);
        const Material* material = mr->sharedMaterial().get();
        if (!mr->mesh() || !material) continue;
        if (!InView(frustum, *mr->mesh(), mr->transform().LocalToWorld())) continue;
        MeshItem item{mr->mesh().get(), material, MakeInstance(*mr, *material), 0};
        // An opacity override can move an opaque material here: at 0.4 the item is blended and
        // sorted by distance, and at 1 it goes back to the opaque list.
        if (material->transparent || item.instance.params.y < 1) {
            // Distance is measured to the object's origin, the model's translation column. The
            // squared value gives the same order without a root.
            const glm::vec3 d = glm::vec3(item.instance.model[3]) - eye;
            item.distance = glm::dot(d, d);
            transparentItems_.push_back(item);
        } else {
            opaqueItems_.push_back(item);
        }
    }
    // By mesh, then what splits a draw, then material, so the draw order stays the same from
    // frame to frame.
    std::sort(opaqueItems_.begin(), opaqueItems_.end(), [](const MeshItem& a, const MeshItem& b) {
        // These keys must include everything SameDraw checks, because batches are only merged with
        // their direct neighbour.
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        const Shader* sa = &a.material->shader();
        const Shader* sb = &b.material->shader();
        if (sa != sb) return sa < sb;
        const Texture* ta = a.material->mainTexture().get();
        const Texture* tb = b.material->mainTexture().get();
        if (ta != tb) return ta < tb;
        return a.material < b.material;
    });
    std::sort(transparentItems_.begin(), transparentItems_.end(),
              [](const MeshItem& a, const MeshItem& b) { return a.distance > b.distance; });

    instances_.clear();
    opaque_.clear();
    transparent_.clear();
    for (const MeshItem& item : opaqueItems_) {
        const auto index = static_cast<std::uint32_t>(instances_.size());
        // Items sorted as cube, cube, cube, sphere, sphere with one shader and texture give two
        // batches: first 0 with count 3, then first 3 with count 2.
        if (opaque_.empty() || !SameDraw(item.mesh, *item.material, opaque_.back()))
            opaque_.push_back({item.mesh, item.material, index, 0});
        ++opaque_.back().count;
        instances_.push_back(item.instance);
    }
    // Instances of one draw are drawn in order, so far-to-near neighbours of a convex mesh
    // blend exactly as they would one by one.
    for (const MeshItem& item : transparentItems_) {
        // Transparent instances follow the opaque ones in the same array, so after five opaque
        // instances the first batch here starts at 5.
        const auto index = static_cast<std::uint32_t>(instances_.size());
        if (transparent_.empty() || !item.mesh->convex ||
            !SameDraw(item.mesh, *item.material, transparent_.back()))
            transparent_.push_back({item.mesh, item.material, index, 0, !item.mesh->convex});
        ++transparent_.back().count;
        instances_.push_back(item.instance);
    }
}

void RenderQueue::Begin(const Texture* texture, FlatImage image) {
    // Only the last batch may be extended, since joining an earlier one would change the draw
    // order. A new batch starts at the current end of the indices with a count of zero, so callers
    // call this before adding indices and raise the count themselves.
    if (!flatBatches_.empty()) {
        const FlatBatch& last = flatBatches_.back();
        if (last.texture == texture && last.image == image) return;
    }
    flatBatches_.push_back({texture, image, static_cast<std::uint32_t>(flatIndices_.size()), 0});
}

void RenderQueue::Quad(const glm::vec3 corners[4], const glm::vec4& color, const Texture* texture,
                       FlatImage image) {
    // Corners are expected as bottom left, bottom right, top right, top left; v grows downwards,
    // so the bottom corners get 1.
    static constexpr glm::vec2 kUvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const auto base = static_cast<std::uint32_t>(flatVertices_.size());
    for (int i = 0; i < 4; ++i) flatVertices_.push_back({corners[i], kUvs[i], color});
    Begin(texture, image);
    // Two triangles share the diagonal from corner 0 to corner 2: with base 8 the indices are 8,
    // 9, 10 and 8, 10, 11.
    flatIndices_.insert(flatIndices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    flatBatches_.back().indexCount += 6;
}

void RenderQueue::GatherFlat(const Camera& camera) {
    const glm::vec3 eye = camera.transform().Position();
    const Frustum frustum = ViewVolume(camera);
    for (Renderer* r : Renderer::All()) {
        if (!r->visible || !DrawnBy(camera, *r)) continue;
        if (r->kind() == Renderer::Kind::Sprite) {
            auto* sr = static_cast<SpriteRenderer*>(r);
            const glm::mat4& m = sr->transform().LocalToWorld();
            const glm::vec2 h = sr->size * 0.5f;
            glm::vec3 local[4];
            // A flat sprite lies in the local XZ plane, with its -z edge as the bottom of the
            // image; others stand in XY.
            if (sr->flat) {
                local[0] = {-h.x, 0, -h.y};
                local[1] = {h.x, 0, -h.y};
                local[2] = {h.x, 0, h.y};
                local[3] = {-h.x, 0, h.y};
            } else {
                local[0] = {-h.x, -h.y, 0};
                local[1] = {h.x, -h.y, 0};
                local[2] = {h.x, h.y, 0};
                local[3] = {-h.x, h.y, 0};
            }
            glm::vec3 world[4];
            // Here the object's rotation is ignored: only its scale and position are used, and
            // worldYaw, in radians, turns the quad about the world's y axis.
            if (sr->keepWorldAxes) {
                const glm::vec3 scale = sr->transform().LossyScale();
                const glm::vec3 origin = sr->transform().Position() + sr->worldOffset;
                const float c = std::cos(sr->worldYaw), sn = std::sin(sr->worldYaw);
                for (int i = 0; i < 4; ++i) {
                    const glm::vec3 p = local[i] * scale;
                    world[i] = origin + glm::vec3(c * p.x + sn * p.z, p.y, -sn * p.x + c * p.z);
                }
            } else {
                for (int i = 0; i < 4; ++i) world[i] = glm::vec3(m * glm::vec4(local[i], 1));
            }
            // The midpoint of a diagonal is the centre. Both half diagonals are measured because a
            // sheared transform can make them unequal.
            const glm::vec3 center = (world[0] + world[2]) * 0.5f;
            if (!frustum.Intersects(center, std::max(glm::length(world[0] - center),
                                                     glm::length(world[1] - center))))
                continue;
            const Material* mat = sr->sharedMaterial().get();
            const Color tint = mat ? mat->color() : colors::kWhite;
            Quad(world, sr->color * tint, sr->texture.get(), FlatImage::Texture);
        } else if (r->kind() == Renderer::Kind::Line) {
            auto* lr = static_cast<LineRenderer*>(r);
            const std::size_t n = lr->positions.size();
            const glm::mat4& m = lr->transform().LocalToWorld();
            // Written as i + 1 < n because n is unsigned: n - 1 would wrap around for an empty
            // line. Fewer than two positions draw nothing.
            for (std::size_t i = 0; i + 1 < n; ++i) {
                glm::vec3 a = lr->positions[i], b = lr->positions[i + 1];
                if (!lr->useWorldSpace) {
                    a = glm::vec3(m * glm::vec4(a, 1));
                    b = glm::vec3(m * glm::vec4(b, 1));
                }
                const glm::vec3 along = b - a;
                if (!frustum.Intersects((a + b) * 0.5f, (glm::length(along) + lr->width) * 0.5f))
                    continue;
                // The cross product is perpendicular to both the segment and the view direction,
                // which turns the ribbon's width towards the eye.
                glm::vec3 side = glm::cross(along, (a + b) * 0.5f - eye);
                // A segment of no length, or one pointing straight at the eye, has no usable side
                // vector, and normalizing it would divide by about zero.
                if (glm::dot(side, side) < 1e-12f) continue;
                side = glm::normalize(side) * (lr->width * 0.5f);
                const glm::vec3 quad[4] = {a - side, b - side, b + side, a + side};
                Quad(quad, lr->color, nullptr, FlatImage::Texture);
            }
        }
    }
    const glm::vec3 right = camera.transform().Right();
    const glm::vec3 up = camera.transform().Up();
    for (ParticleSystem* ps : ParticleSystem::All()) {
        if (!DrawnBy(camera, *ps)) continue;
        for (const ParticleSystem::Particle& p : ps->particles()) {
            const glm::vec3 c = ps->WorldPositionOf(p);
            const float h = ps->SizeOf(p) * 0.5f;
            // The factor is just above the square root of 2, the distance from centre to corner
            // for a half size of 1.
            if (!frustum.Intersects(c, h * 1.4143f)) continue;
            const glm::vec3 quad[4] = {c - right * h - up * h, c + right * h - up * h,
                                       c + right * h + up * h, c - right * h + up * h};
            Quad(quad, ps->ColorOf(p), nullptr, FlatImage::ParticleDisc);
        }
    }
}

void RenderQueue::AddUi(const std::vector<detail::UiDrawList*>& lists) {
    for (const detail::UiDrawList* list : lists) {
        // Each list numbers its vertices from zero, so its indices are shifted by what is already
        // stored: with 40 vertices present, index 3 becomes 43. The worldSpace flag is not looked
        // at here, so keeping pixel and world lists apart is up to the caller.
        const auto base = static_cast<std::uint32_t>(flatVertices_.size());
        for (const detail::UiVertex& v : list->vertices)
            flatVertices_.push_back({v.position, v.uv, v.color, v.greyscale});
        for (const detail::UiBatch& b : list->batches) {
            Begin(b.texture, FlatImage::Texture);
            for (std::uint32_t i = 0; i < b.indexCount; ++i)
                flatIndices_.push_back(base + list->indices[b.firstIndex + i]);
            flatBatches_.back().indexCount += b.indexCount;
        }
    }
}

void RenderQueue::ClearFlat() {
    flatVertices_.clear();
    flatIndices_.clear();
    flatBatches_.clear();
}

void RenderQueue::SortByDepth(std::vector<Camera*>& cameras) {
    // An insertion sort; the strict comparison never swaps equal depths, so depths 1, 0, 1 become
    // 0, 1, 1 with the two 1s in their old order.
    for (std::size_t i = 1; i < cameras.size(); ++i)
        for (std::size_t j = i; j > 0 && cameras[j]->depth < cameras[j - 1]->depth; --j)
            std::swap(cameras[j], cameras[j - 1]);
}

std::vector<std::uint8_t> RenderQueue::ParticleDiscImage(int size) {
    std::vector<std::uint8_t> disc(static_cast<std::size_t>(size * size) * 4, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Pixel centres are mapped to the range -1 to 1: at size 4 the first column lies at
            // -0.75.
            const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Alpha stays full up to 0.6 of the radius, then falls in a straight line to zero at
            // the rim: at 0.8 it is about half. The clamp keeps the corners, where d exceeds 1, at
            // zero.
            const float a = std::clamp((1 - d) * 2.5f, 0.0f, 1.0f);
            disc[static_cast<std::size_t>(y * size + x) * 4 + 3] =
                static_cast<std::uint8_t>(a * 255);
        }
    return disc;
}

}  // namespace engine
