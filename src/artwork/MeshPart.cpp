/*
 * Creates a child object under the parent, places it with local values, so it follows the parent's
 * own placement, and gives it a renderer holding the shared mesh and material. The new object is
 * returned for further work.
 */
#include "artwork/MeshPart.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace game {

engine::GameObject* MeshPart(const char* name, engine::Transform& parent,
                             const std::shared_ptr<engine::Mesh>& mesh,
                             const std::shared_ptr<engine::Material>& material, glm::vec3 position,
                             glm::vec3 scale, glm::vec3 eulerDegrees) {
    engine::GameObject* go = engine::GameObject::Create(name, &parent);
    go->transform().SetLocalPosition(position);
    go->transform().SetLocalEulerAngles(eulerDegrees);
    go->transform().SetLocalScale(scale);
    go->AddComponent<engine::MeshRenderer>(mesh, material);
    return go;
}

}  // namespace game
