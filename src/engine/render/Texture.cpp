/*
 * Creates, loads and edits pixel images in memory; each gets an id unique in the process, under
 * which the renderer keeps its GPU copy until the destructor releases it.
 */
#include "engine/render/Texture.h"

#include <atomic>

#include <stb_image.h>

#include "engine/core/Log.h"
#include "engine/render/RenderBackend.h"

namespace engine {

namespace {
std::atomic<std::uint64_t> nextTextureId{1};
}

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)), id_(nextTextureId++) {
    BF_ASSERT(width > 0 && height > 0, "texture size must be positive");
    const auto bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // A missing or wrongly sized buffer is cut or padded with zeros, which is transparent black.
    if (pixels_.size() != bytes) pixels_.resize(bytes, 0);
}

Texture::~Texture() {
    detail::ReleaseTexture(id_);
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // The last argument makes stb convert to RGBA, whatever channel count the file has.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) throw Error(fmt::format("{}: cannot read image ({})", path, stbi_failure_reason()));
    std::vector<std::uint8_t> pixels(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return std::make_shared<Texture>(w, h, std::move(pixels));
}

void Texture::SetPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                       std::uint8_t a) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Four bytes per pixel, row by row: with width 4, pixel (1, 2) starts at (2 * 4 + 1) * 4 = 36.
    const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                    static_cast<std::size_t>(x)) *
                   4;
    pixels_[i] = r;
    pixels_[i + 1] = g;
    pixels_[i + 2] = b;
    pixels_[i + 3] = a;
}

}  // namespace engine
