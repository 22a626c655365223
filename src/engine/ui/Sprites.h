#pragma once
// Procedural sprites, made once and shared: white shapes meant to be tinted by an Image's
// colour. Rounded rectangles carry a nine-slice border, so one sprite serves panels, buttons and
// bars of any size (use Image::Type::Sliced).
#include <memory>

#include "engine/ui/Sprite.h"

namespace engine {

class Sprites {
public:
    // Plain white square; images without a sprite draw the same.
    static std::shared_ptr<Sprite> White();
    // Rounded rectangle with corner radius `radius` texture pixels (border = radius).
    static std::shared_ptr<Sprite> RoundedRect(int radius = 24);
    static std::shared_ptr<Sprite> Circle();
    // A ring whose stroke is `thickness` of the radius (0..1).
    static std::shared_ptr<Sprite> Ring(float thickness = 0.2f);
    // White at the top fading to transparent at the bottom.
    static std::shared_ptr<Sprite> VerticalGradient();
    // Simple icons.
    static std::shared_ptr<Sprite> Star();
    static std::shared_ptr<Sprite> Heart();
    static std::shared_ptr<Sprite> Coin();
    static std::shared_ptr<Sprite> Gem();
    static std::shared_ptr<Sprite> Hand();

    // A sprite from a PNG file; throws engine::Error naming the file when it cannot be read.
    static std::shared_ptr<Sprite> Load(const std::string& path, glm::vec4 border = glm::vec4(0));

private:
    static std::shared_ptr<Sprite> MakeRoundedRect(int radius);
};

}  // namespace engine
