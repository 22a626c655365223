#pragma once
// BlobShadow: a soft dark patch on the ground under a figure or a building, cast away from the
// sun. A shadow map would draw every mesh a second time; on a phone, with a hundred fighters on
// screen, one blended quad each is the honest choice, and the patch's offset still tells where
// the light comes from.
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

// Lies on the ground plane of `parent` (its local y = 0), `radius` across the figure's middle;
// `height` (how tall the caster is) stretches and shifts the patch away from the light.
engine::GameObject* BlobShadow(engine::Transform& parent, float radius, float height);

}  // namespace game
