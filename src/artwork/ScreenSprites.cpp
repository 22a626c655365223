/*
 * Paints interface pictures on the CPU from signed-distance functions, so no image files are read
 * here. A shading function gives each pixel a distance and a colour, Paint turns the distance into
 * a soft-edged alpha, and SpriteOf wraps the pixels in a texture and packs the sprite into the UI
 * atlas. Shapes are joined with min, intersected with max and cut out with max of a negated
 * distance; coordinates are pixels with y pointing down. The single pictures are drawn on first
 * request and then shared through function-local statics, while LevelMaps paints a new set at
 * every call.
 */
#include "artwork/ScreenSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiAtlas.h"

namespace game::ScreenSprites {

namespace {

using engine::Color;
using glm::vec2;

// Colour and signed distance (pixels, negative inside) of the picture at a pixel centre.
struct Sample {
    float distance;
    // Its alpha multiplies the coverage taken from the distance, so a picture can also fade where
    // it is fully covered, as Glow and Rays do.
    Color color;
};
using Shader = std::function<Sample(vec2 p)>;

// Shades the pixels of [x0, x1) x [y0, y1) of a picture `width` wide (straight-alpha RGBA8).
void Paint(std::vector<std::uint8_t>& rgba, int width, int x0, int y0, int x1, int y1,
           const Shader& shade) {
    // The rectangle is not clipped here: callers must keep it inside the picture, as LevelMaps
    // does with its min and max, or the writes leave the buffer.
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Sample s = shade({x + 0.5f, y + 0.5f});
            // The edge is spread over one pixel: a distance of 0.5 or more gives 0, 0 gives one
            // half and -0.5 or less gives 1. An opaque pixel whose centre lies on the edge thus
            // gets alpha 0.5 * 255 + 0.5 = 128.
            const float coverage = std::clamp(0.5f - s.distance, 0.0f, 1.0f);
            std::uint8_t* px = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // The colour is written unmultiplied even where the alpha ends up 0, so blending
            // between neighbouring pixels at an edge does not pull in black.
            for (int c = 0; c < 3; ++c)
                px[c] = static_cast<std::uint8_t>(std::clamp(s.color[c], 0.0f, 1.0f) * 255 + 0.5f);
            px[3] = static_cast<std::uint8_t>(coverage * std::clamp(s.color.a, 0.0f, 1.0f) * 255 +
                                              0.5f);
        }
    }
}

std::shared_ptr<engine::Sprite> SpriteOf(int width, int height, std::vector<std::uint8_t> rgba,
                                         glm::vec4 border = glm::vec4(0), const char* name = "") {
    auto texture = std::make_shared<engine::Texture>(width, height, std::move(rgba));
    auto sprite = engine::Sprite::FromTexture(std::move(texture), border, name);
    engine::UiAtlas::Pack(*sprite);  // batches with the texts and pictures around it
    return sprite;
}

std::shared_ptr<engine::Sprite> Draw(int width, int height, const Shader& shade,
                                     glm::vec4 border = glm::vec4(0), const char* name = "") {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    Paint(rgba, width, 0, 0, width, height, shade);
    return SpriteOf(width, height, std::move(rgba), border, name);
}

// Half the size includes the rounding. Folding p into one quarter and shrinking the box by the
// radius leaves a plain box distance, from which the radius is taken off again. For centre 32,
// half size 32 and radius 24, the point (32, 0.5) gives q = (-24, 23.5) and a distance of 23.5 -
// 24 = -0.5, just inside; the corner (0.5, 0.5) gives about 33.2 - 24 = 9.2, well outside.
float RoundedBox(vec2 p, vec2 center, vec2 halfSize, float radius) {
    const vec2 q = glm::abs(p - center) - halfSize + radius;
    return glm::length(glm::max(q, vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Disc(vec2 p, vec2 center, float radius) {
    return glm::length(p - center) - radius;
}

// Distance to a convex or star polygon by the crossing rule (sign) and nearest edge (size).
float Polygon(vec2 p, const std::vector<vec2>& v) {
    // Squared distances are compared in the loop, so a single square root at the end is enough.
    float d = glm::dot(p - v[0], p - v[0]);
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is covered and the list
    // must not repeat its first point.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const vec2 e = v[j] - v[i];
        const vec2 w = p - v[i];
        // The vector from the nearest point of the edge to p; the clamp stops at the edge's ends.
        // Two equal neighbouring points would make this divide zero by zero.
        const vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // c1 and c2 agree only when the edge spans p's height, both true in one direction and both
        // false in the other, and c3 tells on which side of the edge p lies. Either winding
        // therefore works. The mix of >= and < counts a corner at exactly p's height once, not
        // twice, which would flip the sign wrongly.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

constexpr Color kWhite{1, 1, 1, 1};

// A line with round ends: h is the share of the way from a to b at which p is nearest, held
// between 0 and 1. The two ends must differ, since their squared distance is the divisor.
float Segment(vec2 p, vec2 a, vec2 b, float radius) {
    const vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - radius;
}

// The weapon's shape in a 128-pixel square, as a signed distance.
float EmblemShape(Emblem emblem, vec2 p) {
    // With y pointing down, a stroke from (46, 82) to (92, 36) rises to the right. The strokes
    // overlap on purpose, since min merges them into one outline.
    switch (emblem) {
        case Emblem::Sword:
            return std::min({Segment(p, {46, 82}, {92, 36}, 7), Segment(p, {34, 70}, {58, 94}, 5),
                             Segment(p, {46, 82}, {32, 96}, 5), Disc(p, {29, 99}, 7)});
        case Emblem::Dagger:
            return std::min({Segment(p, {40, 88}, {78, 50}, 6), Segment(p, {30, 78}, {50, 98}, 5),
                             Segment(p, {40, 88}, {30, 98}, 5),
                             Segment(p, {58, 42}, {98, 82}, 4)});  // a second, crossed blade
        case Emblem::Hammer:
            return std::min(Segment(p, {34, 96}, {74, 56}, 5), Segment(p, {60, 42}, {90, 72}, 14));
        case Emblem::Staff:
            return std::min(Segment(p, {34, 98}, {78, 54}, 5), Disc(p, {86, 44}, 15));
        case Emblem::Bow: {
            // A ring of radius 44 and half width 5 around (44, 64). At (88, 64) it gives -5 and
            // the half plane -44, so max keeps the point; at (0, 64) the half plane gives 44 and
            // removes it. The string then joins the arc's ends at y = 20 and y = 108.
            const float arc = std::abs(glm::length(p - vec2(44, 64)) - 44) - 5;
            const float halfPlane = 44 - p.x;  // keep the right half of the ring
            return std::min(std::max(arc, halfPlane), Segment(p, {44, 20}, {44, 108}, 2.5f));
        }
        case Emblem::Shield:
            // Taking 3 off the distance grows the polygon by 3 pixels and rounds its corners; the
            // other polygons with a number taken off work the same way.
            return Polygon(p, {{30, 28}, {98, 28}, {98, 62}, {64, 104}, {30, 62}}) - 3;
    }
    // Reached only by a value outside the enum; a new emblem needs its own case above and a larger
    // cache array in CardEmblem.
    return 1;
}

// An arrow from a to b: a shaft and a triangular head, as a signed distance.
float Arrow(vec2 p, vec2 a, vec2 b, float halfWidth, float headLength, float headHalfWidth) {
    // The two ends must differ, or there is no direction to normalise. For the level-up arrow from
    // (64, 104) to (64, 22) with a head of 34, the neck lies at (64, 56) and the head's corners at
    // x = 32 and 96. The shaft's round end runs past the neck but stays hidden inside the wider
    // head.
    const vec2 dir = glm::normalize(b - a);
    const vec2 side{-dir.y, dir.x};
    const vec2 neck = b - dir * headLength;
    return std::min(Segment(p, a, neck, halfWidth),
                    Polygon(p, {neck + side * headHalfWidth, b, neck - side * headHalfWidth}));
}

// The upgrade's symbol in a 128-pixel square, as a signed distance.
float UpgradeShape(UpgradeIcon icon, vec2 p) {
    switch (icon) {
        case UpgradeIcon::Attack:
            return EmblemShape(Emblem::Sword, p);
        case UpgradeIcon::Health:
            return std::min({Disc(p, {48, 52}, 19), Disc(p, {80, 52}, 19),
                             Polygon(p, {{31, 60}, {97, 60}, {64, 100}})});
        case UpgradeIcon::AttackSpeed:
            return Polygon(p, {{72, 18}, {38, 70}, {60, 70}, {52, 110}, {90, 54}, {67, 54}}) - 1;
        case UpgradeIcon::MoveSpeed:
            return std::min({Segment(p, {36, 36}, {60, 64}, 8), Segment(p, {60, 64}, {36, 92}, 8),
                             Segment(p, {66, 36}, {90, 64}, 8), Segment(p, {90, 64}, {66, 92}, 8)});
        case UpgradeIcon::LevelUp:
            return Arrow(p, {64, 104}, {64, 22}, 11, 34, 32);
        case UpgradeIcon::Swap:
            return std::min(Arrow(p, {28, 48}, {102, 48}, 7, 22, 18),
                            Arrow(p, {100, 82}, {26, 82}, 7, 22, 18));
        case UpgradeIcon::Prices: {
            // A price tag with its string hole.
            const float tag = Polygon(p, {{26, 64}, {54, 30}, {102, 30}, {102, 98}, {54, 98}}) - 2;
            // max with the negated disc removes the hole from the tag: inside the disc the negated
            // distance is positive, which means outside the shape.
            return std::max(tag, -Disc(p, {50, 64}, 8));
        }
    }
    return 1;
}

// The static belongs to the type F, and every lambda has a type of its own, so each calling place
// gets its own picture. Passing the same type from two places would make them share one, and a
// lambda that captured an argument would keep the result of its first call; pictures that depend
// on an argument therefore use an array indexed by the enum.
template <class F>
std::shared_ptr<engine::Sprite> Cached(F make) {
    static std::shared_ptr<engine::Sprite> sprite = make();
    return sprite;
}

std::shared_ptr<engine::Sprite> MakeFlag(Color cloth) {
    const Color pole{0.35f, 0.25f, 0.16f, 1};
    // A white outline keeps the flag apart from soldiers and roofs of the same colour behind it.
    constexpr float kOutline = 3.5f;
    return Draw(64, 64, [cloth, pole](vec2 p) {
        const float poleD = RoundedBox(p, {14, 34}, {3, 28}, 2);
        const float clothD = Polygon(p, {{17, 8}, {56, 18}, {17, 32}});
        const float knobD = Disc(p, {14, 6}, 4);
        const float d = std::min({poleD, clothD, knobD});
        const Color inside = clothD <= std::min(poleD, knobD) ? cloth : pole;
        // Lowering the distance by the outline's width pushes the visible edge outwards, while the
        // colour is still chosen by the old distance. A pixel at d = 2 ends up at -1.5, opaque and
        // white; one at d = -1 shows the cloth or the pole.
        return Sample{d - kOutline, d < 0 ? inside : kWhite};
    });
}

}  // namespace

// The border of 28 pixels is wider than the corner radius of 24, so the whole rounding stays
// inside the border and 8 straight pixels remain between the two sides.
std::shared_ptr<engine::Sprite> RoundedRect() {
    return Cached([] {
        return Draw(
            64, 64,
            [](vec2 p) {
                return Sample{RoundedBox(p, {32, 32}, {32, 32}, 24), kWhite};
            },
            glm::vec4(28), "RoundedRect");
    });
}

std::shared_ptr<engine::Sprite> Circle() {
    return Cached([] {
        // A radius of 47 in a half width of 48 leaves one pixel of room for the soft edge.
        return Draw(96, 96, [](vec2 p) { return Sample{Disc(p, {48, 48}, 47), kWhite}; });
    });
}

std::shared_ptr<engine::Sprite> Star() {
    return Cached([] {
        std::vector<vec2> points;
        // Ten points, 36 degrees apart, alternate between the outer and the inner radius, starting
        // straight up. The centre sits at y = 51, not 48, because the star reaches 46 pixels
        // upwards but only about 37 downwards, where no tip points straight down.
        for (int i = 0; i < 10; ++i) {
            const float a = -std::numbers::pi_v<float> / 2 + i * std::numbers::pi_v<float> / 5;
            const float r = i % 2 == 0 ? 46.0f : 19.0f;
            points.push_back(vec2(48, 51) + r * vec2(std::cos(a), std::sin(a)));
        }
        return Draw(96, 96, [points](vec2 p) { return Sample{Polygon(p, points) - 1.5f, kWhite}; });
    });
}

std::shared_ptr<engine::Sprite> PlayArrow() {
    return Cached([] {
        return Draw(96, 96, [](vec2 p) {
            return Sample{Polygon(p, {{24, 12}, {84, 48}, {24, 84}}) - 4, kWhite};
        });
    });
}

std::shared_ptr<engine::Sprite> Coin() {
    return Cached([] {
        const Color rim{0.80f, 0.52f, 0.06f, 1};
        const Color face = kGold;
        const Color mark{0.93f, 0.64f, 0.10f, 1};
        return Draw(96, 96, [=](vec2 p) {
            const float outer = Disc(p, {48, 48}, 46);
            const float inner = Disc(p, {48, 48}, 36);
            const float notch = RoundedBox(p, {48, 48}, {7, 20}, 5);
            // The mark counts only inside the inner disc; the ring between the radii 36 and 46
            // stays rim.
            Color c = inner < 0 ? (notch < 0 ? mark : face) : rim;
            return Sample{outer, c};
        });
    });
}

std::shared_ptr<engine::Sprite> Gem() {
    return Cached([] {
        const Color light{0.62f, 0.55f, 1.0f, 1};
        const Color dark{0.36f, 0.24f, 0.86f, 1};
        return Draw(96, 96, [=](vec2 p) {
            const float d = Polygon(p, {{28, 14}, {68, 14}, {88, 38}, {48, 86}, {8, 38}});
            const bool top = p.y < 38;
            // Below the widest line the light facet narrows towards the tip: its half width is (86
            // - 38) * 0.35 = 16.8 at y = 38 and 0 at y = 86. Above that line the colour is light
            // in any case.
            const bool facet = std::abs(p.x - 48) < (top ? 14.0f : (86 - p.y) * 0.35f);
            return Sample{d, top ? light : (facet ? light : dark)};
        });
    });
}

std::shared_ptr<engine::Sprite> OpponentFlag() {
    return Cached([] { return MakeFlag(kOpponentColor); });
}

std::shared_ptr<engine::Sprite> PlayerFlag() {
    return Cached([] { return MakeFlag(kPlayerColor); });
}

std::shared_ptr<engine::Sprite> CardEmblem(Emblem emblem) {
    // Indexed by the enum's value, so the array must have a place for each emblem. An empty entry
    // means not drawn yet; the reference lets the code below fill it in place.
    static std::shared_ptr<engine::Sprite> sprites[6];
    std::shared_ptr<engine::Sprite>& sprite = sprites[static_cast<int>(emblem)];
    if (sprite) return sprite;
    const Color badge = kPlayerColor;
    const Color rim{0.08f, 0.22f, 0.55f, 1};
    sprite = Draw(128, 128, [emblem, badge, rim](vec2 p) {
        const float outer = Disc(p, {64, 64}, 62);
        const float shape = EmblemShape(emblem, p);
        Color c = Disc(p, {64, 64}, 55) < 0 ? badge : rim;
        // The order matters: the outline test also holds inside the shape, so white has to be set
        // after it. What stays dark is the band from 0 to 3 pixels outside the weapon.
        if (shape < 3) c = rim;  // a dark outline around the weapon
        if (shape < 0) c = kWhite;
        return Sample{outer, c};
    });
    return sprite;
}

std::shared_ptr<engine::Sprite> PointingHand() {
    return Cached([] {
        constexpr int kSize = 192;
        constexpr float kOutline = 6;
        const Color outline{0.09f, 0.11f, 0.20f, 1};
        const Color glove{1, 1, 1, 1};
        const Color crease{0.78f, 0.82f, 0.90f, 1};
        const Color cuff{0.16f, 0.45f, 0.95f, 1};
        // The hand is drawn upright in its own frame (fingertip at the origin, y down), then
        // leant 22 degrees to the left about the fingertip.
        const vec2 tip{kPointingHandTipX * kSize, kPointingHandTipY * kSize};
        const float lean = 22.0f * std::numbers::pi_v<float> / 180.0f;
        const float c = std::cos(lean), s = std::sin(lean);
        return Draw(kSize, kSize, [=](vec2 p) {
            const vec2 d = p - tip;
            // Turning the pixel rather than the shapes lets all parts below be written upright. An
            // offset of about (26.2, 64.9) from the tip becomes (0, 70), the lower end of the
            // finger, so the hand hangs down and to the right of its fingertip.
            const vec2 q{c * d.x - s * d.y, s * d.x + c * d.y};  // undo the lean
            // The stroke starts at y = 16 with a radius of 15, so the finger's end lies one pixel
            // below the tip that the header's fractions give. Moving it would shift the drawn
            // fingertip away from that point.
            const float finger = Segment(q, {0, 16}, {0, 70}, 15);
            const float palm = RoundedBox(q, {20, 104}, {32, 30}, 18);
            const float knuckles =
                std::min({Segment(q, {16, 78}, {40, 78}, 13), Segment(q, {20, 100}, {44, 100}, 13),
                          Segment(q, {20, 121}, {40, 121}, 12)});
            const float thumb = Segment(q, {-14, 106}, {-30, 84}, 12);
            const float hand = std::min({finger, palm, knuckles, thumb});
            const float sleeve = RoundedBox(q, {20, 148}, {34, 15}, 6);
            const float shape = std::min(hand, sleeve);
            Color col = sleeve < hand ? cuff : glove;
            // Thin lines between the curled fingers and along the thumb keep the glove readable.
            if (sleeve >= hand && std::abs(q.y - 89) < 2.0f && q.x > 10) col = crease;
            if (sleeve >= hand && std::abs(q.y - 111) < 2.0f && q.x > 10) col = crease;
            // The outline is the outermost 6 pixels of the shape itself, not a band added around
            // it, so the silhouette keeps its size. Set last, it also covers the ends of the
            // crease lines.
            if (shape > -kOutline) col = outline;
            return Sample{shape - 0.5f, col};
        });
    });
}

std::shared_ptr<engine::Sprite> RoleMark(CardRole role) {
    // One entry for each role, found by the enum's value and filled on first use, as in
    // CardEmblem.
    static std::shared_ptr<engine::Sprite> sprites[3];
    std::shared_ptr<engine::Sprite>& sprite = sprites[static_cast<int>(role)];
    if (sprite) return sprite;
    sprite = Draw(128, 128, [role](vec2 p) {
        switch (role) {
            case CardRole::Melee:
                // Taking 2 off the distance thickens the sword by 2 pixels on every side compared
                // with the emblem.
                return Sample{EmblemShape(Emblem::Sword, p) - 2, kWhite};
            case CardRole::Ranged: {
                const float arrow = std::min(Segment(p, {22, 64}, {100, 64}, 4),
                                             Polygon(p, {{112, 64}, {92, 50}, {92, 78}}));
                return Sample{std::min(EmblemShape(Emblem::Bow, p) - 1, arrow), kWhite};
            }
            case CardRole::Area: {
                // A disc and a ring of radius 34, 10 pixels thick. With their round ends the eight
                // rays reach from 41 to 63 pixels out, which leaves a gap of 2 pixels to the ring
                // and keeps them inside the half width of 64.
                float d = std::min(Disc(p, {64, 64}, 16), std::abs(Disc(p, {64, 64}, 34)) - 5);
                for (int i = 0; i < 8; ++i) {
                    const float a = i * std::numbers::pi_v<float> / 4;
                    const vec2 dir(std::cos(a), std::sin(a));
                    d = std::min(d, Segment(p, vec2(64) + dir * 46.0f, vec2(64) + dir * 58.0f, 5));
                }
                return Sample{d, kWhite};
            }
        }
        // A distance of 1 gives no coverage, so a value outside the enum yields an empty picture.
        return Sample{1, kWhite};
    });
    return sprite;
}

std::shared_ptr<engine::Sprite> UpgradeBadge(UpgradeIcon icon) {
    static std::shared_ptr<engine::Sprite> sprites[kUpgradeIconCount];
    std::shared_ptr<engine::Sprite>& sprite = sprites[static_cast<int>(icon)];
    if (sprite) return sprite;
    const Color badge{0.42f, 0.22f, 0.78f, 1};
    const Color outline{0.20f, 0.08f, 0.40f, 1};
    sprite = Draw(128, 128, [icon, badge, outline](vec2 p) {
        const float outer = Disc(p, {64, 64}, 62);
        const float shape = UpgradeShape(icon, p);
        Color c = Disc(p, {64, 64}, 54) < 0 ? badge : kGold;
        // As on the card emblem, the wider test comes first and white then overwrites the inside,
        // leaving an outline 4 pixels wide.
        if (shape < 4) c = outline;  // a dark outline keeps the symbol clear on the badge
        if (shape < 0) c = kWhite;
        return Sample{outer, c};
    });
    return sprite;
}

std::shared_ptr<engine::Sprite> Glow() {
    return Cached([] {
        return Draw(64, 64, [](vec2 p) {
            const float r = glm::length(p - vec2(32)) / 32;
            const float a = std::clamp(1 - r, 0.0f, 1.0f);
            // A distance of -1 means full coverage everywhere, so only the alpha shapes the
            // picture. It falls with the square: 0.25 halfway out, and 0 from the rim into the
            // corners.
            return Sample{-1, Color(1, 1, 1, a * a)};
        });
    });
}

}  // namespace game::ScreenSprites

namespace game::ScreenSprites {

namespace {

// One tooth of a gear every 45 degrees around a ring with a hole.
float GearShape(vec2 p) {
    const vec2 c{48, 48};
    const vec2 d = p - c;
    const float r = glm::length(d);
    const float a = std::atan2(d.y, d.x);
    const float sector = std::numbers::pi_v<float> / 4;
    // Folds the angle onto the nearest tooth, so the single box below stands for all eight. A
    // direction of 100 degrees is nearest to the tooth at 90 and becomes 10 degrees.
    const float local = a - sector * std::round(a / sector);
    const vec2 q = r * vec2(std::cos(local), std::sin(local));
    const float tooth = RoundedBox(q, {38, 0}, {9, 8}, 3);
    const float body = r - 31;
    // The teeth start at radius 29, inside the body's 31, so no gap shows between them; the max
    // then cuts the hole of radius 13.
    return std::max(std::min(body, tooth), 13 - r);
}

float Speaker(vec2 p) {
    return std::min(RoundedBox(p, {24, 48}, {11, 15}, 3),
                    Polygon(p, {{30, 33}, {56, 12}, {56, 84}, {30, 63}}) - 1);
}

// An arc of the ring around (cx, cy) facing right, from -angle to +angle.
float Wave(vec2 p, vec2 c, float radius, float angle, float width) {
    const vec2 d = p - c;
    const float ring = std::abs(glm::length(d) - radius) - width;
    const float a = std::abs(std::atan2(d.y, d.x));
    // Past the arc's end the extra angle times the radius is a length in pixels: at radius 16, 0.1
    // radians too far gives 1.6, outside the shape. The arc therefore ends in a straight cut
    // instead of closing into a ring.
    return a < angle ? ring : std::max(ring, (a - angle) * radius);
}

float Phone(vec2 p) {
    const float body = RoundedBox(p, {48, 48}, {16, 28}, 6);
    const float screen = RoundedBox(p, {48, 46}, {10, 19}, 2);
    // Cuts the screen out of the body, so only the frame around it is painted.
    return std::max(body, -screen);
}

float Cross(vec2 p) {
    return Segment(p, {18, 18}, {78, 78}, 6);
}

std::shared_ptr<engine::Sprite> Icon(const std::function<float(vec2)>& shape, bool crossed) {
    const Color strike{0.90f, 0.22f, 0.20f, 1};
    return Draw(96, 96, [shape, crossed, strike](vec2 p) {
        const float d = shape(p);
        if (!crossed) return Sample{d, kWhite};
        const float cross = Cross(p);
        // A gap around the red stroke keeps it readable over the white picture.
        const float cut = std::max(d, -(cross - 5));
        return cross < cut ? Sample{cross, strike} : Sample{cut, kWhite};
    });
}

float SoundWaves(vec2 p) {
    return std::min(Wave(p, {50, 48}, 16, 0.85f, 4.5f), Wave(p, {50, 48}, 30, 0.85f, 4.5f));
}

float Shakes(vec2 p) {
    return std::min({Segment(p, {20, 34}, {20, 62}, 3), Segment(p, {10, 40}, {10, 56}, 3),
                     Segment(p, {76, 34}, {76, 62}, 3), Segment(p, {86, 40}, {86, 56}, 3)});
}

struct MapColors {
    // ThemeColors fills these by position, so changing their order here means changing every
    // theme's list there.
    Color ground, groundDark, road, water, deco;
};

MapColors ThemeColors(MapTheme theme) {
    switch (theme) {
        case MapTheme::Mountains:
            return {{0.62f, 0.58f, 0.50f, 1},
                    {0.48f, 0.45f, 0.40f, 1},
                    {0.86f, 0.78f, 0.60f, 1},
                    {0.55f, 0.72f, 0.86f, 1},
                    {0.36f, 0.34f, 0.32f, 1}};
        case MapTheme::Embers:
            return {{0.42f, 0.22f, 0.18f, 1},
                    {0.30f, 0.15f, 0.13f, 1},
                    {0.80f, 0.64f, 0.45f, 1},
                    {0.98f, 0.46f, 0.12f, 1},
                    {0.20f, 0.10f, 0.09f, 1}};
        case MapTheme::Meadow:
            // Leaves the switch for the colours returned below, which also serve a value outside
            // the enum.
            break;
    }
    return {{0.47f, 0.72f, 0.33f, 1},
            {0.36f, 0.60f, 0.27f, 1},
            {0.93f, 0.84f, 0.60f, 1},
            {0.36f, 0.64f, 0.92f, 1},
            {0.20f, 0.45f, 0.20f, 1}};
}

}  // namespace

std::shared_ptr<engine::Sprite> Gear() {
    return Cached([] { return Draw(96, 96, [](vec2 p) { return Sample{GearShape(p), kWhite}; }); });
}

std::shared_ptr<engine::Sprite> SoundOn() {
    return Cached([] {
        // Adding to p moves a shape the opposite way: the speaker goes 6 pixels to the left and
        // the waves 6 to the right.
        return Icon(
            [](vec2 p) { return std::min(Speaker(p + vec2(6, 0)), SoundWaves(p + vec2(-6, 0))); },
            false);
    });
}

std::shared_ptr<engine::Sprite> SoundOff() {
    return Cached([] { return Icon([](vec2 p) { return Speaker(p + vec2(-6, 0)); }, true); });
}

std::shared_ptr<engine::Sprite> VibrationOn() {
    return Cached([] { return Icon([](vec2 p) { return std::min(Phone(p), Shakes(p)); }, false); });
}

std::shared_ptr<engine::Sprite> VibrationOff() {
    return Cached([] { return Icon(Phone, true); });
}

std::shared_ptr<engine::Sprite> Rays() {
    return Cached([] {
        return Draw(128, 128, [](vec2 p) {
            const vec2 d = p - vec2(64);
            const float r = glm::length(d) / 64;
            const float a = std::atan2(d.y, d.x);
            // Twelve rays, one every 30 degrees. The factor must be a whole number, or a seam
            // would show on the left, where the angle jumps from pi to -pi.
            const float ray = 0.5f + 0.5f * std::cos(a * 12);
            const float alpha = std::clamp(1 - r, 0.0f, 1.0f) * (0.35f + 0.65f * ray * ray);
            return Sample{-1, Color(1, 0.95f, 0.7f, alpha)};
        });
    });
}

// Returns one picture for each level, in order, showing that level as the current one; a count of
// 0 gives an empty list. The shared ground is shaded first, then each picture repaints only the
// surroundings of its spots.
std::vector<std::shared_ptr<engine::Sprite>> LevelMaps(MapTheme theme, int levels) {
    constexpr int kWidth = 360, kHeight = 216;
    const MapColors colors = ThemeColors(theme);
    // The road's spots: from the bottom left, winding up to the tower at the top right.
    std::vector<vec2> spots;
    for (int i = 0; i < levels; ++i) {
        // A single level sits halfway, which also avoids dividing by zero. With five levels the
        // third has t = 0.5 and lands near (175, 100); the first is always at (40, 170).
        const float t = levels > 1 ? static_cast<float>(i) / (levels - 1) : 0.5f;
        spots.push_back({40 + t * 270, 170 - t * 112 + 24 * std::sin(t * 7.5f)});
    }
    // Trees, rocks or embers at fixed places, kept off the road's spots.
    std::vector<vec2> deco;
    for (int k = 0; k < 18; ++k) {
        // The remainder scatters the places over the picture without random numbers, so they are
        // the same at every call: k = 0 gives (37, 19) and k = 4 about (66, 50).
        const vec2 d{std::fmod(37.0f + k * 97.3f, kWidth), std::fmod(19.0f + k * 61.7f, kHeight)};
        bool nearSpot = false;
        // A decoration has radius 9 and the largest spot 17 plus 3 of edge, 29 together, so 34
        // leaves at least 5 pixels between them.
        for (const vec2& s : spots) nearSpot = nearSpot || glm::length(d - s) < 34;
        if (!nearSpot) deco.push_back(d);
    }
    const Color edge{0.22f, 0.16f, 0.10f, 1};
    // The ground and the road are the same on every picture: shaded once.
    const Shader ground = [&](vec2 p) {
        const float frame =
            RoundedBox(p, {kWidth / 2.0f, kHeight / 2.0f}, {kWidth / 2.0f, kHeight / 2.0f}, 18);
        Color c = std::sin(p.x * 0.035f + p.y * 0.05f) > 0.55f ? colors.groundDark : colors.ground;
        // Shapes are only measured near enough to cover the pixel (a pixel of room to spare).
        auto near = [p](vec2 lo, vec2 hi, float reach) {
            return p.x > lo.x - reach && p.x < hi.x + reach && p.y > lo.y - reach &&
                   p.y < hi.y + reach;
        };
        const vec2 lake{300, 180};
        // The sine lets the lake's radius swing between 24 and 36 pixels, which is why the quick
        // test reaches 37. Enlarging the wave without the reach would clip the shore.
        if (near(lake, lake, 37) && Disc(p, lake, 30) + 6 * std::sin(p.x * 0.2f) < 0)
            c = colors.water;
        for (const vec2& d : deco)
            if (near(d, d, 10) && Disc(p, d, 9) < 0) c = colors.deco;
        // Stays huge when no stretch of road is near, or when a single level leaves no road at
        // all.
        float road = 1e9f;
        for (std::size_t i = 1; i < spots.size(); ++i) {
            const vec2 a = spots[i - 1], b = spots[i];
            if (near(glm::min(a, b), glm::max(a, b), 7)) road = std::min(road, Segment(p, a, b, 6));
        }
        if (road < 0) c = colors.road;
        // The frame comes last because later colours replace earlier ones: road over decorations,
        // decorations over water, and the edge over everything. Only the frame's distance is
        // returned, so only the outer border is softened.
        if (frame > -5) c = edge;
        return Sample{frame, c};
    };
    // Kept as samples rather than finished pixels, so a spot can change the colour while the
    // frame's distance still decides the alpha.
    std::vector<Sample> base(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            base[static_cast<std::size_t>(y) * kWidth + x] = ground({x + 0.5f, y + 0.5f});
    std::vector<std::uint8_t> groundPixels(base.size() * 4);
    Paint(groundPixels, kWidth, 0, 0, kWidth, kHeight, [&](vec2 p) {
        // Paint passes pixel centres such as 12.5, and the cast drops the half to give back the
        // column and row.
        return base[static_cast<std::size_t>(p.y) * kWidth + static_cast<std::size_t>(p.x)];
    });

    const Color won = kPlayerColor, locked{0.55f, 0.52f, 0.48f, 1};
    std::vector<std::shared_ptr<engine::Sprite>> maps;
    for (int current = 0; current < levels; ++current) {
        // The pictures differ only around the spots: the ground is copied, the spots painted.
        const Shader withSpots = [&](vec2 p) {
            Sample s = base[static_cast<std::size_t>(p.y) * kWidth + static_cast<std::size_t>(p.x)];
            for (int i = 0; i < levels; ++i) {
                const vec2 at = spots[static_cast<std::size_t>(i)];
                // Skips spots too far away to touch this pixel: the largest paints 17 + 3 = 20
                // pixels from its centre.
                if (std::abs(p.x - at.x) > 22 || std::abs(p.y - at.y) > 22) continue;
                const bool boss = i == levels - 1;
                const float radius = i == current ? 17.0f : (boss ? 15.0f : 11.0f);
                const float spot = Disc(p, at, radius);
                if (spot < 3) s.color = edge;
                // Levels before the current one are won, those after it locked.
                if (spot < 0) s.color = i < current ? won : (i == current ? kGold : locked);
                const float tower = Polygon(p, {{at.x - 8, at.y + 6},
                                                {at.x - 8, at.y - 3},
                                                {at.x - 4, at.y - 3},
                                                {at.x - 4, at.y - 8},
                                                {at.x + 4, at.y - 8},
                                                {at.x + 4, at.y - 3},
                                                {at.x + 8, at.y - 3},
                                                {at.x + 8, at.y + 6}});
                // The last level carries a tower, except on the picture where it is current: there
                // it shows the white dot of the next line like any other current spot.
                if (boss && i != current && tower < 0) s.color = kWhite;
                if (i == current && Disc(p, at, 6) < 0) s.color = kWhite;
            }
            return s;
        };
        std::vector<std::uint8_t> rgba = groundPixels;
        // Each window is clipped to the picture before painting. Where two windows overlap, the
        // order does not matter, since withSpots looks at all spots for each pixel and gives the
        // same result both times.
        for (const vec2& at : spots) {
            constexpr float kReach = 23;  // a little past the 22 pixels a spot paints
            Paint(rgba, kWidth, std::max(0, static_cast<int>(at.x - kReach)),
                  std::max(0, static_cast<int>(at.y - kReach)),
                  std::min(kWidth, static_cast<int>(at.x + kReach) + 1),
                  std::min(kHeight, static_cast<int>(at.y + kReach) + 1), withSpots);
        }
        auto sprite = SpriteOf(kWidth, kHeight, std::move(rgba));
        sprite->pixelsPerUnit = 0.4f;  // drawn at 900 x 540 UI units
        maps.push_back(std::move(sprite));
    }
    return maps;
}

}  // namespace game::ScreenSprites
