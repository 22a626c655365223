// libFuzzer target over loading a font file: any bytes end in a baked face or one engine::Error
// naming the file, never a crash or a sanitizer report. The seed is the shipped regular face.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/bf-fuzz-font-" + std::to_string(getpid()) + ".ttf";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    try {
        engine::Font font(path);
        float pen = 0;
        engine::Font::Glyph glyph;
        for (char32_t c = 32; c < 256; ++c) font.GetGlyph(c, 20, pen, glyph);
    } catch (const engine::Error&) {
    }
    return 0;
}
