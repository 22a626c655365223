#pragma once
// MeshPart: one piece of a procedural model, a mesh with its material placed under a parent.
// Every model of the game is put together from these.
#include <memory>

#include <glm/vec3.hpp>

namespace engine {
class GameObject;
class Material;
class Mesh;
class Transform;
}  // namespace engine

namespace game {

engine::GameObject* MeshPart(const char* name, engine::Transform& parent,
                             const std::shared_ptr<engine::Mesh>& mesh,
                             const std::shared_ptr<engine::Material>& material, glm::vec3 position,
                             glm::vec3 scale, glm::vec3 eulerDegrees = glm::vec3(0));

}  // namespace game
