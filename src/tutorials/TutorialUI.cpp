/*
 * Registers itself as the static instance and mirrors tutorial text events into its panel, which
 * is active only while the text is not empty.
 */
#include "tutorials/TutorialUI.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "tutorials/TutorialManager.h"

namespace game {

TutorialUI* TutorialUI::instance = nullptr;

void TutorialUI::Awake() {
    instance = this;
    textChanged_ = TutorialManager::onTutorialTextChange.Subscribe(
        [this](const std::string& text) { OnTutorialTextChange(text); });
    OnTutorialTextChange("");
}

void TutorialUI::OnDestroy() {
    // If a newer TutorialUI has registered itself, its pointer is kept.
    if (instance == this) instance = nullptr;
}

void TutorialUI::OnTutorialTextChange(std::string text) {
    // The emptiness test must come before the text is moved away below.
    if (panel) panel->SetActive(!text.empty());
    if (textComp) textComp->SetText(std::move(text));
}

}  // namespace game
