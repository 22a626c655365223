#pragma once
// UnitStarsUI: the stars and card name shown over a unit group while it is dragged, with the
// merge hint (the next star pulsing, the panel enlarged, the level-up glow) while the dragged
// group is over a group it can merge with. With starsOnGrid the stars also stay over the group
// while it stands on the grid during placement (the name only while dragged), so the player reads
// every group's level at a glance; they go when the fight starts. Lives in a child of the group's
// object.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class UnitGroup;

class UnitStarsUI : public engine::Component {
public:
    static constexpr float PulseScale = 1.4f;
    static constexpr float PulseTime = 0.3f;
    static constexpr float PanelScale = 1.4f;
    static constexpr float HintTime = 0.2f;

    UnitGroup* unit = nullptr;               // the group above, found in Awake
    std::vector<engine::GameObject*> stars;  // star 0, 1, 2
    engine::Text* nameText = nullptr;
    engine::Image* levelUpImage = nullptr;
    engine::Tween anim;  // the pulsing star, while the hint shows
    // Stored with the template; off, the stars show only while the group is dragged.
    bool starsOnGrid = false;
    // On the grid the stars sit centred, smaller and lower (by gridOffset, in the canvas's units,
    // less gridRisePerLevel per merge level), just over the heads, so they keep clear of the
    // groups behind.
    float gridScale = 1;
    glm::vec2 gridOffset{0};
    float gridRisePerLevel = 0;  // merged units stand taller

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnTryMergeEnter(bool draggedUnit);
    void OnTryMergeExit(bool draggedUnit);

private:
    // Star Level + 1, or none at the last level.
    engine::GameObject* NextStar() const;
    void FadeLevelUp(float alpha);
    // Shows the panel while dragged, or on the grid during placement with starsOnGrid; the name
    // only while dragged.
    void Refresh();

    bool dragged_ = false;
    std::vector<glm::vec2> starHomes_;  // where the stars stand while dragged

    engine::Subscription beginDrag_;
    engine::Subscription endDrag_;
    engine::Subscription mergeEnter_;
    engine::Subscription mergeExit_;
    engine::Subscription matchStateChanged_;
};

}  // namespace game
