#include "scene/UiElements.h"

#include "audio/AudioData.h"
#include "audio/ButtonSoundPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/Registry.h"
#include "screens/ScreenSprites.h"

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

Text& ShadowedText(GameObject* go, std::string text, float size, Color color) {
    GameObject* shadow = Stretched("Shadow", &go->transform());
    shadow->GetComponent<RectTransform>()->SetAnchoredPosition({4, 5});
    AddText(shadow, text, size, {0, 0, 0, 0.55f});
    GameObject* front = Stretched("Label", &go->transform());
    return AddText(front, std::move(text), size, color);
}

const AudioData* SoundCue(const char* name) {
    const AudioData* const* cue = Registry<const AudioData*>::Find(name);
    return cue ? *cue : nullptr;
}

engine::Button& AddButton(GameObject* go, Color color) {
    Panel(go, color);
    engine::Button& button = go->AddComponent<engine::Button>();
    go->AddComponent<ButtonSoundPlayer>().audioData = SoundCue("click");
    return button;
}

}  // namespace game::ui
