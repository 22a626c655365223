#pragma once
// Texture: RGBA8 pixels, top row first. Either CPU pixels uploaded on first use (procedural
// sprites, PNG files) or a GPU-only image written by rendering (RenderTexture).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextureFilter { Linear, Nearest };

class Texture {
public:
    Texture(int width, int height, std::vector<std::uint8_t> rgba = {});
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Reads a PNG (or any stb_image format) file. Throws engine::Error naming the file when it
    // cannot be read.
    static std::shared_ptr<Texture> LoadFile(const std::string& path);

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::vector<std::uint8_t>& Pixels() { return pixels_; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    void SetPixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    // Call after editing Pixels so the GPU copy is refreshed.
    void Touch() { ++version_; }

    TextureFilter filter = TextureFilter::Linear;
    bool repeat = false;

    std::uint64_t Id() const { return id_; }
    std::uint64_t Version() const { return version_; }
    virtual bool IsRenderTarget() const { return false; }

protected:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
};

// A texture a camera renders into (Camera::targetTexture), with its own depth buffer. Used for
// card icons drawn from unit models; shown in the UI like any texture.
class RenderTexture : public Texture {
public:
    RenderTexture(int width, int height) : Texture(width, height) {}
    bool IsRenderTarget() const override { return true; }
};

}  // namespace engine
