#pragma once
// Text: a UI label drawn with the DejaVu font shipped in content/fonts (regular or bold), laid
// out in its rectangle with alignment and optional word wrapping. Newlines break lines.
#include <string>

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
    float lineSpacing = 1;

    // Width and height the text takes when laid out in the current rectangle width.
    glm::vec2 PreferredSize() const;

    Text() { raycastTarget = false; }

private:
    std::string text_;
};

}  // namespace engine
