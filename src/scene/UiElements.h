#pragma once
// UiElements: the small helpers every screen builder places its elements with. Layout is in
// reference units of a 1080x1920 portrait screen (y down); the canvas scales it to the window.
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/render/Color.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
struct Sprite;
}  // namespace engine

namespace game {
class AudioData;
class CardGraphics;
}  // namespace game

namespace game::ui {

inline constexpr engine::Color kPanelDark{0.07f, 0.09f, 0.16f, 0.72f};
inline constexpr engine::Color kCardFace{0.97f, 0.93f, 0.84f, 1};
inline constexpr engine::Color kCardEdge{0.45f, 0.31f, 0.17f, 1};
inline constexpr engine::Color kButtonGreen{0.22f, 0.72f, 0.30f, 1};
inline constexpr engine::Color kButtonBlue{0.18f, 0.50f, 0.92f, 1};
inline constexpr engine::Color kTextDark{0.16f, 0.11f, 0.07f, 1};
inline constexpr engine::Color kWhite{1, 1, 1, 1};

// An element anchored at `anchor` of its parent, with its `pivot` at `position`.
engine::GameObject* Element(const char* name, engine::Transform* parent, glm::vec2 anchor,
                            glm::vec2 pivot, glm::vec2 position, glm::vec2 size);
// An element filling its parent, inset on every side.
engine::GameObject* Stretched(const char* name, engine::Transform* parent, float inset = 0);
engine::Image& AddImage(engine::GameObject* go, std::shared_ptr<engine::Sprite> sprite,
                        engine::Color color, bool sliced = false);
// A rounded panel of any size.
engine::Image& Panel(engine::GameObject* go, engine::Color color);
engine::Text& AddText(engine::GameObject* go, std::string text, float size, engine::Color color,
                      bool bold = true);
// A count in its pill (coins, gems, prices, power): kept on one line, drawn smaller when it
// outgrows its place instead of wrapping its last digits under the others.
engine::Text& Count(engine::Text& text);
// A label with a soft dark copy behind it, so white text reads over bright pictures.
engine::Text& ShadowedText(engine::GameObject* go, std::string text, float size,
                           engine::Color color);
// The card face shared by the slot bar and the formation editor on `card` (a UI element whose
// frame catches the pointer): frame, the icon in its home (centred `iconY` below the middle),
// the name on a ribbon of the card's accent along the top and the role mark on a badge at its
// left. The caller adds what its card shows besides (price and uses, or power and level).
CardGraphics& CardFace(engine::GameObject* card, float iconY);

// The registered sound cue of that name, or none.
const AudioData* SoundCue(const char* name);
// A rounded button that clicks audibly.
engine::Button& AddButton(engine::GameObject* go, engine::Color color);

}  // namespace game::ui
