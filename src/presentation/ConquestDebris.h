#pragma once
// ConquestDebris: what breaks off a building as it falls. When the building's health runs out,
// stones tumble off its walls, bounce and settle around its foot, and the banners tear off the
// front wall and flutter down flat onto the road; then everything sinks out of sight before the
// building stands again in its new colours (the rubble has gone by 4 s, the new walls are up at
// 4.2 s, see BuildingGraphics).
//
// The pieces are built with the building, inactive, and the same ones play at every fall: nothing
// is created or freed while they fly. They reuse the building's own meshes and materials, so
// the renderer draws them in the building's instanced batches rather than adding draws. Their
// paths are authored (launch velocity and spin per piece), never drawn from the game's random
// source, so a fall changes nothing of what happens next. Per-frame work runs only while they
// fall.
//
// Lives on an object beside the building's model (the model sinks and shakes; the rubble must
// not), below the building's Damageable.
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class Damageable;

class ConquestDebris : public engine::Component {
public:
    static constexpr float Gravity = 18;
    // A banner has landed by then; its place on the wall is filled again while the model is
    // sunk, so the wall shows it in the new colours when the building rises.
    static constexpr float BannerFallSeconds = 1.1f;
    static constexpr float SinkStartSeconds = 3.1f;
    static constexpr float EndSeconds = 4.0f;

    struct Piece {
        engine::Transform* transform = nullptr;
        // Where it starts, local to this object, and how it leaves.
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 velocity{0};
        glm::vec3 spin{0};                   // axis times radians per second
        float rest = 0.2f;                   // height of its centre when lying on the ground
        bool banner = false;                 // flutters down instead of flying
        engine::GameObject* part = nullptr;  // the model's part it breaks off, hidden meanwhile
    };
    std::vector<Piece> pieces;  // stored with the template

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Sends every piece off from its start; called when the building falls.
    void Fall();
    bool Falling() const { return falling_; }

private:
    struct Flight {
        glm::vec3 velocity{0};
        glm::vec3 spin{0};
    };
    void Fly(Piece& piece, Flight& flight, float dt);
    void Flutter(Piece& piece) const;
    void Finish();

    std::vector<Flight> flights_;
    float time_ = 0;
    bool falling_ = false;
    engine::Subscription die_;
};

}  // namespace game
