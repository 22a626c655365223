#pragma once
// TrueTypeCheck: proves that a font file can be handed to the glyph baker. stb_truetype trusts
// every offset and count inside the file, so a short, truncated or damaged file would make it
// read outside the buffer; this check walks every structure the baker touches for the glyphs
// it bakes (table directory, the fixed-size headers, the character map it chooses, the glyph
// locations, the horizontal metrics, each glyph's outline and the components of composite
// glyphs) against the file's size.
#include <cstddef>
#include <span>
#include <string>

namespace engine {

// Empty when the file is a TrueType font whose glyphs for the code points
// [first, first + count) (and the missing-glyph glyph 0) can be baked safely; otherwise a few
// words saying what is wrong.
std::string TrueTypeProblem(std::span<const unsigned char> file, char32_t first, int count);

}  // namespace engine
