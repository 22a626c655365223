#pragma once
// Font: glyphs baked once from a TrueType file with stb_truetype (Latin-1) into the UI atlas,
// and the layout of text into lines. The two faces the UI uses, regular and bold, are found in the
// font directory (content/fonts by default; the app sets the real one at start-up).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/render/Texture.h"

namespace engine {

class Font {
public:
    // The directory holding DejaVuSans.ttf and DejaVuSans-Bold.ttf.
    static void SetDirectory(std::string directory);
    // Loads both faces once. A face that cannot be loaded (missing, short or damaged file) is
    // logged in one line and the other face stands in for it; when neither loads, nothing is
    // logged and the reason is returned (start-up stops on it). Empty when a face is usable.
    static std::string LoadFaces();
    // The shared regular or bold face, or the other one when that one could not be loaded;
    // nullptr when neither can.
    static Font* Get(bool bold);
    // Drops the loaded faces (tests switching directories).
    static void Unload();

    // Reads and bakes a font file. Throws engine::Error naming the file on failure.
    explicit Font(const std::string& path);
    ~Font();

    // The texture the glyphs lie in (the UI atlas).
    const std::shared_ptr<Texture>& atlas() const { return atlas_; }
    // Line metrics at `size` UI units.
    float LineHeight(float size) const;
    float Ascent(float size) const;
    float Advance(char32_t c, float size) const;

    struct Glyph {
        glm::vec2 min, max;      // quad relative to the pen position on the baseline, y down
        glm::vec2 uvMin, uvMax;  // in the atlas
    };
    // The glyph quad for `c` at `size`, advancing the pen's x by its advance.
    bool GetGlyph(char32_t c, float size, float& penX, Glyph& out) const;

    struct Line {
        std::size_t begin, end;  // byte range of the text
        float width;
    };
    // Breaks `text` into lines of at most maxWidth (words are kept whole unless a single word
    // is wider; maxWidth <= 0 breaks only at newlines).
    void BreakLines(std::string_view text, float size, float maxWidth,
                    std::vector<Line>& out) const;

    // Decodes one UTF-8 code point at text[i], advancing i; invalid bytes read as '?'.
    static char32_t NextCodePoint(std::string_view text, std::size_t& i);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<Texture> atlas_;
    glm::ivec2 origin_{0};  // the glyph area's top-left pixel in the atlas
};

}  // namespace engine
