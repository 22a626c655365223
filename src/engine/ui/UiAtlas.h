#pragma once
// UiAtlas: one texture for the UI's pictures and glyphs, so a screen of images and texts shares a
// texture and is drawn in a batch or two instead of one per change of picture. Pictures go onto
// shelves with a border of one pixel copied from their edges, so filtering at a picture's edge
// reads what it would read in a texture of its own. The texture grows downwards as pictures
// arrive; what is placed keeps its pixel rectangle (sprites and glyphs turn theirs into texture
// coordinates when drawn).
#include <cstdint>
#include <memory>

#include <glm/vec2.hpp>

namespace engine {

class Texture;
struct Sprite;

class UiAtlas {
public:
    // Width of the atlas texture in pixels, and of the widest picture it takes (its border of one
    // pixel on either side fills the rest).
    static constexpr int kWidth = 1024;
    static constexpr int kWidestPicture = kWidth - 2;

    // The shared atlas texture.
    static std::shared_ptr<Texture> SharedTexture();
    // Copies `width` x `height` RGBA8 pixels (top row first) into the atlas and returns the
    // top-left pixel of where they now lie: where a released picture of that size lay, or new room.
    static glm::ivec2 Place(int width, int height, const std::uint8_t* rgba);
    // The picture placed at `at` is no longer drawn: its room goes to the next picture of its
    // size (a font baked again takes the room of the one it replaces).
    static void Release(glm::ivec2 at, int width, int height);
    // Moves the sprite's picture into the atlas and points the sprite there. Pictures that
    // repeat, filter by nearest texel, are drawn into by a camera, are a cut of a larger
    // texture or are larger than 256 pixels a side keep their own texture. The picture's room is
    // released when the last copy of the sprite's `atlasRoom` is gone.
    static void Pack(Sprite& sprite);
};

}  // namespace engine
