/*
 * Factory functions that assemble UI objects under a parent and hand back the piece the caller
 * goes on to set up. Element and Stretched create a bare object with its RectTransform; the Add
 * functions and Panel then put components on an object that already exists. ShadowedText and
 * CardFace combine these into small subtrees. Nothing is kept here between calls.
 */
#include "scene/UiElements.h"

#include "artwork/ScreenSprites.h"
#include "audio/AudioData.h"
#include "audio/ButtonSoundPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/Registry.h"
#include "placement/CardGraphics.h"

namespace game::ui {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Text;
using engine::Transform;
using glm::vec2;

GameObject* Element(const char* name, Transform* parent, vec2 anchor, vec2 pivot, vec2 position,
                    vec2 size) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<RectTransform>().Place(anchor, pivot, position, size);
    return go;
}

GameObject* Stretched(const char* name, Transform* parent, float inset) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<RectTransform>().Stretch(inset);
    return go;
}

// The sliced flag decides two things: a sliced image fills its rect, any other keeps the sprite's
// proportions. The sprite may be null, as for the icon and role mark in CardFace, which are
// assigned later.
Image& AddImage(GameObject* go, std::shared_ptr<engine::Sprite> sprite, Color color, bool sliced) {
    Image& image = go->AddComponent<Image>();
    image.SetSprite(std::move(sprite));
    image.SetColor(color);
    if (sliced) image.type = Image::Type::Sliced;
    image.preserveAspect = !sliced;
    return image;
}

Image& Panel(GameObject* go, Color color) {
    return AddImage(go, ScreenSprites::RoundedRect(), color, true);
}

Text& AddText(GameObject* go, std::string text, float size, Color color, bool bold) {
    Text& label = go->AddComponent<Text>();
    label.SetText(std::move(text));
    label.fontSize = size;
    label.bold = bold;
    label.SetColor(color);
    return label;
}

// Keeps a number on one line and shrinks it to fit. Returns its argument, so it can wrap an
// AddText call.
Text& Count(Text& text) {
    text.wrap = false;
    text.shrinkToFit = true;
    return text;
}

Text& ShadowedText(GameObject* go, std::string text, float size, Color color) {
    GameObject* shadow = Stretched("Shadow", &go->transform());
    shadow->GetComponent<RectTransform>()->SetAnchoredPosition({4, 5});
    // Copies the text, because the front label below moves from it; the shadow must be filled
    // first.
    AddText(shadow, text, size, {0, 0, 0, 0.55f});
    GameObject* front = Stretched("Label", &go->transform());
    return AddText(front, std::move(text), size, color);
}

// Images on child objects have raycastTarget turned off, so pointer hits go to the slot's own
// panel. The card keeps raw pointers to these parts, so they must live as long as it does.
CardGraphics& CardFace(GameObject* slot, float iconY) {
    namespace sprites = ScreenSprites;
    Panel(slot, kCardEdge);
    GameObject* face = Stretched("Face", &slot->transform(), 8);
    Panel(face, kCardFace).raycastTarget = false;

    CardGraphics& card = slot->AddComponent<CardGraphics>();
    // The icon's holder is its home: the icon sits at the holder's origin when not dragged.
    GameObject* iconHome =
        Element("IconHome", &slot->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, iconY}, {210, 210});
    GameObject* icon =
        Element("Icon", &iconHome->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {210, 210});
    card.icon = &AddImage(icon, nullptr, kWhite);
    card.icon->raycastTarget = false;
    // Made anew for each card, so a change to this material stays with one card.
    card.uiGrayscaleMat =
        std::make_shared<engine::Material>(engine::Shader::Get(engine::ShaderKind::UIGreyscale));

    // The name on a ribbon of the card's accent, with the role mark on a dark badge at its left.
    GameObject* ribbon =
        Element("NameRibbon", &slot->transform(), {0.5f, 0}, {0.5f, 0}, {0, 8}, {284, 66});
    Image& ribbonImage = Panel(ribbon, kWhite);
    ribbonImage.raycastTarget = false;
    card.accentImages.push_back(&ribbonImage);
    // The name starts 78 units into the ribbon, clear of the badge, and ends at 78 + 198 = 276 of
    // 284.
    card.nameText =
        &AddText(Element("Name", &ribbon->transform(), {0, 0.5f}, {0, 0.5f}, {78, 0}, {198, 60}),
                 "", 38, kWhite);
    card.nameText->wrap = false;
    GameObject* badge =
        Element("RoleBadge", &slot->transform(), {0, 0}, {0.5f, 0.5f}, {40, 40}, {88, 88});
    Image& badgeRing = AddImage(badge, sprites::Circle(), kWhite);
    badgeRing.raycastTarget = false;
    card.accentImages.push_back(&badgeRing);
    // The inset shows as a ring 7 units thick: 88 - 14 leaves 74 for the dark disc, and the mark's
    // inset of 10 leaves it 54.
    GameObject* badgeInner = Stretched("Inner", &badge->transform(), 7);
    AddImage(badgeInner, sprites::Circle(), {0.12f, 0.10f, 0.08f, 1}).raycastTarget = false;
    GameObject* mark = Stretched("Mark", &badgeInner->transform(), 10);
    card.roleImage = &AddImage(mark, nullptr, kWhite);
    card.roleImage->raycastTarget = false;
    return card;
}

// The registry stores pointers, so Find yields a pointer to one, or null for an unknown name.
const AudioData* SoundCue(const char* name) {
    const AudioData* const* cue = Registry<const AudioData*>::Find(name);
    return cue ? *cue : nullptr;
}

engine::Button& AddButton(GameObject* go, Color color) {
    Panel(go, color);
    engine::Button& button = go->AddComponent<engine::Button>();
    // The cue is looked up once, here, so "click" must be registered before the button is built.
    go->AddComponent<ButtonSoundPlayer>().audioData = SoundCue("click");
    return button;
}

}  // namespace game::ui
