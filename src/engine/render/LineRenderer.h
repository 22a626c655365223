#pragma once
// LineRenderer: a polyline of flat segments of constant width (grid lines, aim lines), drawn
// alpha-blended. Each segment is a ribbon turned to face the camera.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    LineRenderer() : Renderer(Kind::Line) {}
    std::vector<glm::vec3> positions;
    float width = 0.05f;
    Color color = colors::kWhite;
    // Points are world positions; otherwise local to the object.
    bool useWorldSpace = true;

    void SetPositions(std::vector<glm::vec3> points) { positions = std::move(points); }
    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPosition(int index, glm::vec3 p) { positions.at(static_cast<std::size_t>(index)) = p; }
};

}  // namespace engine
