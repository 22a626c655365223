/*
 * Bounds the fill fraction, sizes an image's rectangle from its sprite and wraps a whole texture
 * as a sprite.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace engine {

void Image::SetFillAmount(float v) {
    fillAmount_ = std::clamp(v, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    if (!sprite_) return;
    rectTransform().SetSizeDelta(sprite_->Size() / sprite_->pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, glm::vec4 border,
                                            std::string name) {
    auto s = std::make_shared<Sprite>();
    // The size is read first because the next line moves the texture pointer away.
    s->rect = {0, 0, texture->Width(), texture->Height()};
    s->texture = std::move(texture);
    s->border = border;
    s->name = std::move(name);
    return s;
}

}  // namespace engine
