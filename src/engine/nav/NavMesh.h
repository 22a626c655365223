#pragma once
// The walkable navigation mesh of the current level and the crowd that moves the agents on it.
//
// A level builds it once when it is instantiated: a walkable rectangle of ground minus the
// footprints of obstacle boxes (buildings), shrunk by the agent radius of the build settings so
// that agents keep that clearance from edges and obstacles. Building again replaces the mesh;
// every enabled NavMeshAgent rejoins the new crowd where it stands (snapped onto the mesh) and
// keeps its destination. FrameLoop::Reset drops the mesh.
#include <span>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// An obstacle: a box with centre, full size and rotation (only its turn about y matters).
struct NavObstacle {
    glm::vec3 center{0};
    glm::vec3 size{1};
    glm::quat rotation{1, 0, 0, 0};
};

struct NavMeshSettings {
    float cellSize = 0.2f;  // horizontal voxel size; smaller is more exact and slower
    float cellHeight = 0.2f;
    float agentRadius = 0.4f;  // clearance kept from edges and obstacles
    float agentHeight = 2.0f;
    int maxAgents = 1024;  // crowd capacity, at most 16000; agents beyond it stay still (logged)
    // Largest radius an agent may have in the crowd (larger ones are clamped to it). The crowd
    // also finds each agent's neighbours on a grid of cells three times this wide, and keeps only
    // the first 32 agents a search meets. A cell about as wide as an agent's collision query
    // range (12 radii) meets the fewest: 2 suits agents of radius 0.4-0.65 (ranges of 4.8-7.8 in
    // cells of 6); cells of 12 met a whole skirmish and its neighbours, often more than 32.
    float maxAgentRadius = 2.0f;
};

struct NavMeshSource {
    glm::vec2 min{-10, -10};  // walkable rectangle on x, z
    glm::vec2 max{10, 10};
    float groundHeight = 0;  // its y
    std::span<const NavObstacle> obstacles;
    NavMeshSettings settings;
};

class NavMesh {
public:
    // Builds (or rebuilds) the mesh. Returns false and logs one error line when the source is
    // unusable (empty rectangle, nothing walkable left); the previous mesh is then kept.
    static bool Build(const NavMeshSource& source);
    static bool IsBuilt();
    static void Clear();

    // The nearest point of the mesh to `point` within `maxDistance` horizontally (and half a unit
    // more vertically: the mesh may lie up to a voxel above its ground). False when there is none.
    static bool SamplePosition(glm::vec3 point, float maxDistance, glm::vec3& hit);

    // Length of the shortest walkable path between two points (both snapped onto the mesh), or
    // a negative value when there is none.
    static float PathLength(glm::vec3 from, glm::vec3 to);
};

}  // namespace engine
