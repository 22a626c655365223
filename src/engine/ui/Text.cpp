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
    font->BreakLines(text_, fontSize, wrap ? rectTransform().rect().width : 0, lines);
    float width = 0;
    for (const Font::Line& line : lines) width = std::max(width, line.width);
    return {width, font->LineHeight(fontSize) * lineSpacing * static_cast<float>(lines.size())};
}

}  // namespace engine
