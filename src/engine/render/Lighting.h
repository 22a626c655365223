#pragma once
// Lighting: the one sun and the sky of the world, read by the lit shader of every camera.
//
//   key light   `direction` (where the light travels) and `color`, with a soft two-tone step
//   ambient     from `groundAmbient` on faces turned down to `skyAmbient` on faces turned up
//   rim         `rimColor` on edges seen side-on, so figures stand out from the ground
//
// Game code sets it when a world's look changes; the defaults are a clear afternoon.
#include <glm/vec3.hpp>

#include "engine/render/Color.h"

namespace engine {

struct Lighting {
    glm::vec3 direction{0.35f, -1.0f, 0.55f};
    Color color{0.66f, 0.62f, 0.55f, 1};
    Color skyAmbient{0.52f, 0.56f, 0.66f, 1};
    Color groundAmbient{0.36f, 0.32f, 0.28f, 1};
    Color rimColor{0.30f, 0.32f, 0.36f, 1};
    float rimPower = 3;

    // The lighting every camera draws with.
    static Lighting& Current();
};

}  // namespace engine
