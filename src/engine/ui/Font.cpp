/*
 * Bakes TrueType faces into the shared UI atlas and answers text measuring, glyph placing and line
 * breaking from that bake. Faces load on first use: Get calls LoadFaces, which has Load construct
 * a Font per weight and remember any failure. The constructor checks the file, rasterises the
 * glyphs at one size, keeps their metrics and places the pixels in the atlas; the destructor
 * releases that area. Later calls scale the stored metrics by size / kBakeSize. BreakLines decodes
 * UTF-8 through NextCodePoint and yields byte ranges into the text, not copies.
 */
#include "engine/ui/Font.h"

#include <fstream>
#include <iterator>

#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include "engine/core/Log.h"
#include "engine/ui/TrueTypeCheck.h"
#include "engine/ui/UiAtlas.h"

namespace engine {

namespace {
constexpr float kBakeSize = 48;           // pixels; larger text is scaled up from it
constexpr int kFirst = 32, kCount = 224;  // U+0020 .. U+00FF
// The glyphs' area of the UI atlas: as wide as a picture in it can be.
constexpr int kAtlasW = UiAtlas::kWidestPicture, kAtlasH = 512;

struct Faces {
    std::string directory = "content/fonts";
    std::unique_ptr<Font> face[2];  // regular, bold
    bool tried[2] = {false, false};
    std::string problem[2];  // why a face could not be loaded
};
Faces& F() {
    static Faces f;
    return f;
}
}  // namespace

struct Font::Impl {
    // info points into these bytes, so they must stay in place as long as info is used.
    std::vector<unsigned char> file;
    stbtt_fontinfo info{};
    stbtt_packedchar chars[kCount]{};
    float ascent = 0, descent = 0, lineGap = 0;  // at kBakeSize
};

void Font::SetDirectory(std::string directory) {
    Unload();
    F().directory = std::move(directory);
}

// Destroys both faces, so pointers obtained from Get dangle afterwards. The directory is carried
// over because a fresh Faces would reset it to the default.
void Font::Unload() {
    std::string directory = std::move(F().directory);
    F() = Faces();
    F().directory = std::move(directory);
}

namespace {
// Loads a face once; a face that cannot be loaded keeps its reason.
Font* Load(bool bold) {
    Faces& f = F();
    if (!f.tried[bold]) {
        // Set before the attempt, so a face that fails is not read again until Unload.
        f.tried[bold] = true;
        try {
            f.face[bold] = std::make_unique<Font>(
                f.directory + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf"));
        } catch (const Error& e) {
            f.problem[bold] = e.what();
        }
    }
    return f.face[bold].get();
}
}  // namespace

std::string Font::LoadFaces() {
    Faces& f = F();
    // Read before loading: a missing face is logged on the first call only.
    const bool logged = f.tried[0] && f.tried[1];
    Font* regular = Load(false);
    Font* bold = Load(true);
    if (!regular && !bold) return "no usable font: " + f.problem[0] + "; " + f.problem[1];
    if (!logged)
        for (int k = 0; k < 2; ++k)
            if (!f.face[k]) Log::Error("{}; the text uses the other face", f.problem[k]);
    return {};
}

Font* Font::Get(bool bold) {
    Faces& f = F();
    if (!f.tried[0] || !f.tried[1]) LoadFaces();
    // Falls back to the other weight; null when neither loaded.
    return f.face[bold] ? f.face[bold].get() : f.face[!bold].get();
}

Font::Font(const std::string& path) : impl_(std::make_unique<Impl>()) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error(path + ": cannot open the font file");
    impl_->file.assign(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) throw Error(path + ": cannot read the font file");
    // The baker trusts every offset in the file: prove them first.
    if (const std::string problem = TrueTypeProblem(impl_->file, kFirst, kCount); !problem.empty())
        throw Error(path + ": damaged or unsupported font (" + problem + ")");
    if (!stbtt_InitFont(&impl_->info, impl_->file.data(), 0))
        throw Error(path + ": not a TrueType font");

    std::vector<unsigned char> coverage(static_cast<std::size_t>(kAtlasW) * kAtlasH);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, coverage.data(), kAtlasW, kAtlasH, 0, 2, nullptr))
        throw Error(path + ": cannot bake the font");
    stbtt_PackSetOversampling(&pack, 1, 1);
    const int packed =
        stbtt_PackFontRange(&pack, impl_->file.data(), 0, kBakeSize, kFirst, kCount, impl_->chars);
    stbtt_PackEnd(&pack);
    // A glyph that did not fit has an empty box and no advance, so it takes no room in a line.
    if (!packed) Log::Warning("{}: some glyphs did not fit the atlas", path);

    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&impl_->info, kBakeSize);
    impl_->ascent = static_cast<float>(ascent) * scale;
    impl_->descent = static_cast<float>(descent) * scale;
    impl_->lineGap = static_cast<float>(gap) * scale;

    // White with coverage in alpha, so the UI shader reads it like any picture.
    std::vector<std::uint8_t> rgba(coverage.size() * 4, 255);
    for (std::size_t i = 0; i < coverage.size(); ++i) rgba[i * 4 + 3] = coverage[i];
    // The area is claimed after the checks above: a constructor that throws never runs the
    // destructor, which would release it.
    atlas_ = UiAtlas::SharedTexture();
    origin_ = UiAtlas::Place(kAtlasW, kAtlasH, rgba.data());
}

Font::~Font() {
    if (atlas_) UiAtlas::Release(origin_, kAtlasW, kAtlasH);
}

float Font::LineHeight(float size) const {
    // descent is negative, below the baseline, so subtracting it adds height: 45 and -11 with no
    // gap give 56 at size 48, 28 at size 24.
    return (impl_->ascent - impl_->descent + impl_->lineGap) * size / kBakeSize;
}
float Font::Ascent(float size) const {
    return impl_->ascent * size / kBakeSize;
}

float Font::Advance(char32_t c, float size) const {
    if (c < kFirst || c >= kFirst + kCount) c = '?';
    return impl_->chars[c - kFirst].xadvance * size / kBakeSize;
}

// Builds the quad around a baseline at y = 0, with y running down. penX advances even when the
// result is false, which marks a glyph with nothing to draw, such as a space.
bool Font::GetGlyph(char32_t c, float size, float& penX, Glyph& out) const {
    if (c < kFirst || c >= kFirst + kCount) c = '?';
    const stbtt_packedchar& pc = impl_->chars[c - kFirst];
    const float s = size / kBakeSize;
    out.min = {penX + pc.xoff * s, pc.yoff * s};
    out.max = {penX + pc.xoff2 * s, pc.yoff2 * s};
    const glm::vec2 atlasSize{atlas_->Width(), atlas_->Height()};
    out.uvMin = (glm::vec2(origin_) + glm::vec2(pc.x0, pc.y0)) / atlasSize;
    out.uvMax = (glm::vec2(origin_) + glm::vec2(pc.x1, pc.y1)) / atlasSize;
    penX += pc.xadvance * s;
    return pc.x1 > pc.x0;
}

char32_t Font::NextCodePoint(std::string_view text, std::size_t& i) {
    // The caller must ensure i < text.size(). At least one byte is consumed, so decoding loops
    // always end.
    const auto b0 = static_cast<unsigned char>(text[i++]);
    if (b0 < 0x80) return b0;
    int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
    if (extra < 0) return '?';
    // Keeps the lead byte's payload bits: for C3 A9 the mask 1F leaves 3, and 3 << 6 | 29 gives
    // U+00E9.
    char32_t c = b0 & (0x3F >> extra);
    for (; extra > 0; --extra) {
        // The offending byte is not consumed; the next call starts on it.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return '?';
        c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return c;
}

void Font::BreakLines(std::string_view text, float size, float maxWidth,
                      std::vector<Line>& out) const {
    out.clear();
    std::size_t lineStart = 0, i = 0;
    float width = 0;
    std::size_t lastSpace = std::string_view::npos;  // byte index of the last space on the line
    float widthAtSpace = 0;
    while (i < text.size()) {
        const std::size_t at = i;
        const char32_t c = NextCodePoint(text, i);
        if (c == '\n') {
            out.push_back({lineStart, at, width});
            lineStart = i;
            width = 0;
            lastSpace = std::string_view::npos;
            continue;
        }
        const float advance = Advance(c, size);
        // A line takes at least one character, however narrow maxWidth is, and spaces may hang
        // past the edge. A maxWidth of 0 or less turns wrapping off.
        if (maxWidth > 0 && width + advance > maxWidth && at > lineStart && c != ' ') {
            if (lastSpace != std::string_view::npos) {
                out.push_back({lineStart, lastSpace, widthAtSpace});
                lineStart = lastSpace + 1;
                // What followed the space moves down. With 10 per character and a limit of 60, "ab
                // cdefg" breaks at f: the first line is 20 wide and "cde" carries over 60 - 20 -
                // 10 = 30.
                width = width - widthAtSpace - Advance(' ', size);
            } else {
                out.push_back({lineStart, at, width});
                lineStart = at;
                width = 0;
            }
            lastSpace = std::string_view::npos;
        }
        if (c == ' ') {
            lastSpace = at;
            // Taken before the space is added, so a line broken here excludes it.
            widthAtSpace = width;
        }
        width += advance;
    }
    // Runs even for empty text or after a final newline, giving an empty line.
    out.push_back({lineStart, text.size(), width});
}

}  // namespace engine
