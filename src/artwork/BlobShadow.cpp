#include "artwork/BlobShadow.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Lighting.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace game {

namespace {

// Black, opaque over the middle 40% and fading to nothing at the rim along a smooth curve.
std::shared_ptr<engine::Texture> ShadowTexture() {
    static const std::shared_ptr<engine::Texture> texture = [] {
        constexpr int kSize = 64;
        std::vector<std::uint8_t> rgba(kSize * kSize * 4, 0);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float t = std::clamp((1 - r) / 0.6f, 0.0f, 1.0f);
                rgba[(y * kSize + x) * 4 + 3] =
                    static_cast<std::uint8_t>(t * t * (3 - 2 * t) * 255);
            }
        return std::make_shared<engine::Texture>(kSize, kSize, std::move(rgba));
    }();
    return texture;
}

constexpr float kDarkness = 0.62f;
constexpr float kLift = 0.04f;  // above the ground, under the feet

}  // namespace

engine::GameObject* BlobShadow(engine::Transform& parent, float radius, float height) {
    // Where the sun's ray through the caster's middle meets the ground, relative to its foot;
    // the patch keeps the world's axes however its caster turns.
    const glm::vec3 light = glm::normalize(engine::Lighting::Current().direction);
    const glm::vec2 along = glm::vec2(light.x, light.z) / std::max(-light.y, 0.2f);
    const float reach = height * 0.3f;
    engine::GameObject* go = engine::GameObject::Create("Shadow", &parent);
    auto& sprite = go->AddComponent<engine::SpriteRenderer>();
    sprite.flat = true;
    sprite.keepWorldAxes = true;
    sprite.worldOffset = {along.x * reach, kLift, along.y * reach};
    sprite.worldYaw = std::atan2(along.x, along.y);
    sprite.texture = ShadowTexture();
    sprite.color = {0, 0, 0, kDarkness};
    sprite.size = {radius * 2.2f, radius * 2.2f + glm::length(along) * reach};
    return go;
}

}  // namespace game
