#pragma once
// Text: a UI label drawn with the DejaVu font shipped in content/fonts (regular or bold), laid
// out in its rectangle with alignment and optional word wrapping. Newlines break lines.
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
public:
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Middle, Bottom };

    const std::string& text() const { return text_; }
    void SetText(std::string t) { text_ = std::move(t); }

    float fontSize = 36;  // UI units (reference pixels)
    bool bold = false;
    HAlign alignment = HAlign::Center;
    VAlign verticalAlignment = VAlign::Middle;
    bool wrap = true;
    // A label whose widest line does not fit its rectangle is drawn smaller until it does, so
    // a count that gains a digit stays on its line inside its panel.
    bool shrinkToFit = false;
    float lineSpacing = 1;

    // Width and height the text takes when laid out in the current rectangle width.
    glm::vec2 PreferredSize() const;
    // Breaks the text into `lines` as it is drawn and returns the size it is drawn at: the font
    // size, or less for a label shrunk to fit. `lines` is the caller's, so drawing allocates
    // nothing once it has grown.
    float LayOut(const Font& font, std::vector<Font::Line>& lines) const;

    Text() { raycastTarget = false; }

private:
    std::string text_;
};

}  // namespace engine
