// Broken invariants of the textures stop the program with their message (BF_ASSERT).
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "engine/render/Texture.h"

namespace engine {
namespace {

TEST(RenderDeathTest, ATextureWithoutPixelsStops) {
    for (const auto& [width, height] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{-1, 4}}) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        EXPECT_DEATH(std::make_shared<Texture>(width, height), "texture size must be positive");
    }
}

}  // namespace
}  // namespace engine
