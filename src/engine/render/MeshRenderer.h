#pragma once
// MeshRenderer: draws a shared Mesh with the renderer's first shared material at the object's
// transform. Opaque mesh renderers with the same mesh and material are drawn together with
// GPU instancing, whatever their property blocks hold.
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
public:
    MeshRenderer() : Renderer(Kind::Mesh) {}
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
        : Renderer(Kind::Mesh), mesh_(std::move(mesh)) {
        SetSharedMaterial(std::move(material));
    }

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
