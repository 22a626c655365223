#pragma once
// Physics queries over the enabled colliders of the scene.
//
// Colliders are seen where they were at the last sync. A sync happens at the start of each
// frame's Physics phase and, before any query, whenever a transform somewhere has changed since
// the last one, so a query always sees current positions. Syncs are O(n) in the number of
// colliders; so are a frame's trigger contacts; a query costs about the number of colliders near
// its sphere (a spatial hash on the ground plane, x and z).
//
// Nothing here allocates in steady state: internal lists keep their capacity.
#include <span>

#include <glm/vec3.hpp>

#include "engine/core/Layers.h"

namespace engine {

class Collider;

class Physics {
public:
    // Writes the colliders whose shape reaches into the sphere (touching counts) and whose
    // object's layer is in `mask` into `results`, and returns how many it wrote: never more
    // than results.size(). They are ordered by the distance from `centre` to the nearest point
    // of their shape, ties by Collider::Id; when more overlap than fit, the nearest are kept.
    // Triggers and solid colliders alike. Nothing beyond the returned count is written.
    static int OverlapSphereNonAlloc(glm::vec3 centre, float radius, std::span<Collider*> results,
                                     LayerMask mask = LayerMask::Everything());
    static int OverlapSphereNonAlloc(glm::vec3 centre, float radius, Collider** results,
                                     int capacity, LayerMask mask = LayerMask::Everything());

    // Re-reads every collider's transform now.
    static void SyncTransforms();

    // Edge of the spatial hash's square cells (world units, default 4). Somewhat above a typical
    // query radius works best.
    static void SetCellSize(float size);
    static float CellSize();

    // Enabled colliders in the world (for tests and diagnostics).
    static int ColliderCount();
};

}  // namespace engine
