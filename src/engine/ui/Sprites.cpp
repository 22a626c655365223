/*
 * Draws the built-in UI shapes in code, so they need no picture files. A shape is a signed
 * distance function that Rasterise samples into a white texture with alpha coverage; Make then
 * wraps the texture in a sprite and packs it into the UI atlas. Shapes without parameters are
 * built on first use and kept in function statics, so their callers share one sprite. Shapes
 * combine by taking the minimum of distances to join and the maximum to intersect.
 */
#include "engine/ui/Sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/ui/UiAtlas.h"

namespace engine {

namespace {

// Rasterises a coverage function (signed distance in pixels, negative inside) into a white
// texture with an anti-aliased edge.
std::shared_ptr<Texture> Rasterise(int w, int h,
                                   const std::function<float(glm::vec2 p)>& distance) {
    auto t = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Sampled at the pixel's centre, hence the half-pixel offset.
            const float d = distance({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            // The edge fades over one pixel: d = -0.5 gives full alpha, 0 gives half (128 once
            // rounded) and 0.5 gives none.
            const float a = std::clamp(0.5f - d, 0.0f, 1.0f);
            t->SetPixel(x, y, 255, 255, 255, static_cast<std::uint8_t>(a * 255 + 0.5f));
        }
    return t;
}

// Into the UI atlas, so these shapes batch with the texts and pictures around them.
std::shared_ptr<Sprite> Make(std::shared_ptr<Texture> t, const char* name,
                             glm::vec4 border = glm::vec4(0)) {
    auto sprite = Sprite::FromTexture(std::move(t), border, name);
    UiAtlas::Pack(*sprite);
    return sprite;
}

// Projects p onto the line and clamps to the ends, so the set of points within some distance is a
// capsule. The ends must differ, because their squared distance is the divisor.
float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

// Signed distance to a convex or star polygon by even-odd inside test and edge distance.
float PolygonDistance(glm::vec2 p, const std::vector<glm::vec2>& pts) {
    float d = 1e9f;
    bool inside = false;
    // Starting j at the last point closes the outline; afterwards it trails i by one.
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        d = std::min(d, SegmentDistance(p, pts[j], pts[i]));
        // Counts the edges crossed by a ray going right from p. The first comparison rejects
        // horizontal edges, so the division below cannot be by zero.
        if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
            p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
            inside = !inside;
    }
    return inside ? -d : d;
}

}  // namespace

// The constant distance lies deep inside the shape, making every pixel opaque.
std::shared_ptr<Sprite> Sprites::White() {
    static const auto s = Make(Rasterise(4, 4, [](glm::vec2) { return -10.0f; }), "White");
    return s;
}

std::shared_ptr<Sprite> Sprites::RoundedRect(int radius) {
    radius = std::clamp(radius, 1, 128);
    static std::map<int, std::shared_ptr<Sprite>> made;
    // Keyed by the clamped radius, so 200 and 128 share one sprite. The reference lets the new
    // sprite be stored straight into the map.
    std::shared_ptr<Sprite>& slot = made[radius];
    if (!slot) slot = MakeRoundedRect(radius);
    return slot;
}

std::shared_ptr<Sprite> Sprites::MakeRoundedRect(int radius) {
    // Radius 8 gives a 20 pixel square. Its corner circles are centred 2 pixels either side of the
    // middle, and the border of 9 leaves 2 plain pixels to stretch.
    const int size = radius * 2 + 4;
    const float r = static_cast<float>(radius);
    const float half = static_cast<float>(size) * 0.5f;
    auto texture = Rasterise(size, size, [&](glm::vec2 p) {
        // Folds the four quadrants into one and measures from the small box joining the corner
        // centres; subtracting r afterwards rounds its corners.
        const glm::vec2 q = glm::abs(p - half) - glm::vec2(half - r);
        return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
    });
    const float border = r + 1;
    return Make(std::move(texture), "RoundedRect", glm::vec4(border));
}

std::shared_ptr<Sprite> Sprites::Circle() {
    static const auto s = Make(
        Rasterise(128, 128, [](glm::vec2 p) { return glm::length(p - 64.0f) - 63.0f; }), "Circle");
    return s;
}

// Thickness is a fraction of the outer radius: 0.25 puts the inner edge at 47.25, and 1 fills the
// disc. A new sprite is built on every call, so callers should keep the result.
std::shared_ptr<Sprite> Sprites::Ring(float thickness) {
    const float outer = 63, inner = outer * (1 - std::clamp(thickness, 0.01f, 1.0f));
    return Make(Rasterise(128, 128,
                          [&](glm::vec2 p) {
                              const float d = glm::length(p - 64.0f);
                              return std::max(d - outer, inner - d);
                          }),
                "Ring");
}

std::shared_ptr<Sprite> Sprites::VerticalGradient() {
    static const auto s = [] {
        auto t = std::make_shared<Texture>(4, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 4; ++x)
                t->SetPixel(x, y, 255, 255, 255, static_cast<std::uint8_t>(255 - y * 4));
        return Make(t, "VerticalGradient");
    }();
    return s;
}

std::shared_ptr<Sprite> Sprites::Star() {
    static const auto s = [] {
        std::vector<glm::vec2> pts;
        for (int i = 0; i < 10; ++i) {
            // Ten points 36 degrees apart alternate between tip and notch, starting straight up at
            // (64, 6). The centre sits at 68 rather than 64 because the lower tips reach only
            // about 50 pixels down.
            const float a = static_cast<float>(i) * glm::pi<float>() / 5;
            const float r = i % 2 ? 26.0f : 62.0f;
            pts.push_back({64 + std::sin(a) * r, 68 - std::cos(a) * r});
        }
        return Make(Rasterise(128, 128, [&](glm::vec2 p) { return PolygonDistance(p, pts); }),
                    "Star");
    }();
    return s;
}

std::shared_ptr<Sprite> Sprites::Heart() {
    static const auto s =
        Make(Rasterise(128, 128,
                       [](glm::vec2 p) {
                           // Two overlapping discs form the lobes and a triangle the point; the
                           // minimum joins them.
                           const float left = glm::length(p - glm::vec2(40, 44)) - 30;
                           const float right = glm::length(p - glm::vec2(88, 44)) - 30;
                           const std::vector<glm::vec2> tri = {{13, 56}, {115, 56}, {64, 118}};
                           return std::min({left, right, PolygonDistance(p, tri)});
                       }),
             "Heart");
    return s;
}

std::shared_ptr<Sprite> Sprites::Coin() {
    static const auto s = Make(Rasterise(128, 128,
                                         [](glm::vec2 p) {
                                             const float d = glm::length(p - 64.0f);
                                             // Disc with an engraved inner ring.
                                             const float disc = d - 62;
                                             // Positive within 3 pixels of radius 44, so the
                                             // maximum below cuts a transparent ring from about 41
                                             // to 47.
                                             const float groove = 3 - std::abs(d - 44);
                                             return std::max(disc, groove);
                                         }),
                               "Coin");
    return s;
}

std::shared_ptr<Sprite> Sprites::Gem() {
    static const auto s = [] {
        const std::vector<glm::vec2> pts = {{64, 8}, {118, 48}, {64, 120}, {10, 48}};
        return Make(Rasterise(128, 128, [&](glm::vec2 p) { return PolygonDistance(p, pts); }),
                    "Gem");
    }();
    return s;
}

std::shared_ptr<Sprite> Sprites::Hand() {
    static const auto s =
        Make(Rasterise(128, 128,
                       [](glm::vec2 p) {
                           // A pointing finger above a rounded palm; the
                           // fingertip is at the top centre.
                           const float finger = SegmentDistance(p, {60, 14}, {60, 70}) - 12;
                           // The finger is a capsule of radius 12 whose top reaches y = 2; the
                           // palm is a wider one around a short slanted segment.
                           const float palm = SegmentDistance(p, {58, 86}, {74, 96}) - 30;
                           return std::min(finger, palm);
                       }),
             "Hand");
    return s;
}

// Does not go through Make, so the sprite is neither packed into the atlas nor cached here; the
// path serves as its name.
std::shared_ptr<Sprite> Sprites::Load(const std::string& path, glm::vec4 border) {
    return Sprite::FromTexture(Texture::LoadFile(path), border, path);
}

}  // namespace engine
