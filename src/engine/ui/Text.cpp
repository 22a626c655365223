#include "engine/ui/Text.h"

#include <algorithm>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

namespace engine {

glm::vec2 Text::PreferredSize() const {
    const Font* font = Font::Get(bold);
    if (!font || text_.empty()) return glm::vec2(0);
    std::vector<Font::Line> lines;
    const float size = LayOut(*font, lines);
    float width = 0;
    for (const Font::Line& line : lines) width = std::max(width, line.width);
    return {width, font->LineHeight(size) * lineSpacing * static_cast<float>(lines.size())};
}

float Text::LayOut(const Font& font, std::vector<Font::Line>& lines) const {
    const float width = rectTransform().rect().width;
    font.BreakLines(text_, fontSize, wrap ? width : 0, lines);
    if (!shrinkToFit || width <= 0) return fontSize;
    float widest = 0;
    for (const Font::Line& line : lines) widest = std::max(widest, line.width);
    if (widest <= width) return fontSize;
    // Advances grow with the size, so the ratio lands on the fitting size; wrapped lines are
    // broken again at it (a long word may still be split).
    const float size = fontSize * width / widest;
    font.BreakLines(text_, size, wrap ? width : 0, lines);
    return size;
}

}  // namespace engine
