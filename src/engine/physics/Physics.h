#pragma once
// Physics queries over the enabled colliders of the scene.
//
// Colliders are seen where they were at the last sync. A sync happens at the start of each
// frame's Physics phase and before every query, so a query always sees current positions; it
// re-reads only the colliders whose transform or shape changed since the last one. A query costs
// about the number of colliders near its sphere (a grid on the ground plane, x and z); a frame's
// trigger contacts cost about the number of colliders near each other, plus a search for those
// that moved further than a small margin since they were last searched.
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
    // Whether OverlapSphereNonAlloc with room for `capacity` results would write `collider`: the
    // same test and order, without sorting or writing the others (and without reading those
    // at all while no more than `capacity` colliders are near the sphere).
    static bool OverlapSphereFinds(const Collider& collider, glm::vec3 centre, float radius,
                                   int capacity, LayerMask mask = LayerMask::Everything());

    // Whether colliders on the two layers (0..31) make trigger contacts with each other: all do
    // unless told otherwise. Queries find them either way. A change counts from the next trigger
    // step: contacts between the layers end there (with their exits), or begin. Kept across
    // FrameLoop::Reset, like the cell size. Other layer numbers are ignored.
    static void SetLayerContacts(int layerA, int layerB, bool contact);
    static bool LayerContacts(int layerA, int layerB);

    // Re-reads every collider's transform now.
    static void SyncTransforms();

    // Edge of the grid's square cells (world units, default 1.5): about the size of the colliders
    // works best. A sparse scene gets coarser cells.
    static void SetCellSize(float size);
    static float CellSize();

    // Enabled colliders in the world (for tests and diagnostics).
    static int ColliderCount();
};

}  // namespace engine
