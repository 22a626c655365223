#pragma once
// WorldDressing: the battlefield around the buildings, so a level looks like a place: a grass
// field, a dirt road along z on which the fight runs, its edge stones, and trees, rocks, bushes
// and fences scattered beside the road. Purely decorative: no colliders, nothing on the navmesh.
//
// Props are placed from a fixed seed of their own, so the dressing looks the same every run and
// never draws from the game's random sequence.
#include "engine/core/Component.h"

namespace game {

class CameraController;

struct BattlefieldExtent {
    float zMin = -40;  // the road runs from zMin to zMax
    float zMax = 200;
    float roadHalfWidth = 7;
};

// Dresses the battlefield of the saved world when it wakes: the world picks the place's colours,
// props, light and sky (a green meadow, a stony pass, a scorched keep, then round again).
class BattlefieldDressing : public engine::Component {
public:
    BattlefieldExtent extent;
    void Awake() override;
    void Start() override;

private:
    int world_ = 0;
};

void BuildBattlefield(const BattlefieldExtent& extent = {});

// The camera rig: a root moved along z and the main camera on its child, pitched down over the
// road so the grid and the building ahead share the portrait screen.
CameraController& BuildCameraRig();

}  // namespace game
