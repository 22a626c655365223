// The backend-independent part of Graphics.
#include "engine/render/Graphics.h"

#include <filesystem>

#include <stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/render/Lighting.h"

namespace engine {

// The object is built with its default values on the first call and kept until exit. Callers get a
// mutable reference to that one object, so a change made through it shows in later reads.
Lighting& Lighting::Current() {
    static Lighting lighting;
    return lighting;
}

bool Graphics::SaveScreenshot(const std::string& path) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels = ReadPixels(w, h);
    if (pixels.empty()) {
        Log::Error("screenshot {}: nothing has been rendered (no GL context)", path);
        return false;
    }
    // The image has no alpha to speak of; keep it opaque for viewers.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    // Writing to a sibling file and renaming it at the end leaves an existing picture intact if
    // encoding fails partway.
    const std::string temp = path + ".tmp";
    if (!stbi_write_png(temp.c_str(), w, h, 4, pixels.data(), w * 4)) {
        Log::Error("screenshot {}: cannot write the file", path);
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        Log::Error("screenshot {}: cannot replace the file ({})", path, ec.message());
        // The message is logged first because this call overwrites ec.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
