#include "engine/ui/UiAtlas.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"

namespace engine {

namespace {

constexpr int kWidth = UiAtlas::kWidth;
constexpr int kGrowRows = 256;
// Larger pictures (a map shown alone) keep their own texture: the atlas holds the pictures that
// screens show many of side by side (up to a card's portrait).
constexpr int kLargestPicture = 256;

// A texture whose height grows; rows already written stay where they are.
class GrowingTexture : public Texture {
public:
    GrowingTexture() : Texture(kWidth, kGrowRows) {}
    void GrowTo(int height) {
        if (height <= height_) return;
        height_ = (height + kGrowRows - 1) / kGrowRows * kGrowRows;
        pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
    }
};

// Shelves: pictures are put side by side on the current row of shelves; a picture that does
// not fit the row's width opens a new row below the tallest picture so far.
struct Shelves {
    std::shared_ptr<GrowingTexture> texture = std::make_shared<GrowingTexture>();
    int x = 0, y = 0, rowHeight = 0;
    struct Room {
        glm::ivec2 at;  // top-left pixel of the picture (inside its border)
        int width, height;
    };
    std::vector<Room> released;
};

Shelves& TheShelves() {
    // Never destroyed: sprites released during static destruction still point at its texture.
    static auto* shelves = new Shelves();
    return *shelves;
}

}  // namespace

std::shared_ptr<Texture> UiAtlas::SharedTexture() {
    return TheShelves().texture;
}

glm::ivec2 UiAtlas::Place(int width, int height, const std::uint8_t* rgba) {
    Shelves& s = TheShelves();
    const int w = width + 2, h = height + 2;  // with the copied border
    int left = 0, top = 0;
    const auto room = std::find_if(s.released.begin(), s.released.end(), [&](const auto& r) {
        return r.width == width && r.height == height;
    });
    if (room != s.released.end()) {
        left = room->at.x - 1;
        top = room->at.y - 1;
        s.released.erase(room);
    } else {
        if (s.x + w > kWidth) {
            s.x = 0;
            s.y += s.rowHeight;
            s.rowHeight = 0;
        }
        left = s.x;
        top = s.y;
        s.x += w;
        s.rowHeight = std::max(s.rowHeight, h);
    }
    GrowingTexture& t = *s.texture;
    t.GrowTo(top + h);
    std::uint8_t* pixels = t.Pixels().data();
    for (int row = 0; row < h; ++row) {
        const int from = std::clamp(row - 1, 0, height - 1);
        const std::uint8_t* src = rgba + static_cast<std::size_t>(from) * width * 4;
        std::uint8_t* dst = pixels + (static_cast<std::size_t>(top + row) * kWidth + left) * 4;
        std::memcpy(dst, src, 4);
        std::memcpy(dst + 4, src, static_cast<std::size_t>(width) * 4);
        std::memcpy(dst + static_cast<std::size_t>(width + 1) * 4,
                    src + static_cast<std::size_t>(width - 1) * 4, 4);
    }
    t.Touch();
    return {left + 1, top + 1};
}

void UiAtlas::Release(glm::ivec2 at, int width, int height) {
    TheShelves().released.push_back({at, width, height});
}

void UiAtlas::Pack(Sprite& sprite) {
    const Texture* own = sprite.texture.get();
    if (!own || own->IsRenderTarget() || own->repeat || own->filter != TextureFilter::Linear)
        return;
    const int x = static_cast<int>(sprite.rect.x), y = static_cast<int>(sprite.rect.y);
    const int w = static_cast<int>(sprite.rect.z), h = static_cast<int>(sprite.rect.w);
    // Only a whole texture: a picture cut from a larger one may be filtered with its neighbours.
    if (x != 0 || y != 0 || w != own->Width() || h != own->Height() || w > kLargestPicture ||
        h > kLargestPicture)
        return;
    const glm::ivec2 at = Place(w, h, own->Pixels().data());
    sprite.atlasRoom =
        std::shared_ptr<const void>(nullptr, [at, w, h](const void*) { Release(at, w, h); });
    sprite.texture = TheShelves().texture;
    sprite.rect.x = static_cast<float>(at.x);
    sprite.rect.y = static_cast<float>(at.y);
}

}  // namespace engine
