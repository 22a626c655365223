#pragma once
// Sprite: a rectangle of a texture, with an optional nine-slice border (in texture pixels) so
// rounded panels keep their corners when stretched.
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Texture.h"

namespace engine {

struct Sprite {
    std::shared_ptr<Texture> texture;
    // Pixel rectangle in the texture: x, y (top-left), width, height.
    glm::vec4 rect{0};
    // Nine-slice border in pixels: left, top, right, bottom (0 = plain stretch).
    glm::vec4 border{0};
    // Texture pixels per UI unit when the sprite is drawn with its border.
    float pixelsPerUnit = 1;
    std::string name;
    // Held while the picture lies in the UI atlas (UiAtlas::Pack): when the last sprite showing
    // it goes, its room goes to the next picture of its size, so pictures made again for every
    // scene take the same rooms instead of growing the atlas.
    std::shared_ptr<const void> atlasRoom;

    glm::vec2 Size() const { return {rect.z, rect.w}; }
    bool HasBorder() const { return border.x + border.y + border.z + border.w > 0; }

    // The whole texture as one sprite.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture,
                                               glm::vec4 border = glm::vec4(0),
                                               std::string name = {});
};

}  // namespace engine
