/*
 * Publishes the live label as instance and shows the text handed to it.
 */
#include "screens/TutorialUI.h"

#include "engine/ui/Text.h"

namespace game {

TutorialUI* TutorialUI::instance = nullptr;

void TutorialUI::Awake() {
    instance = this;
}

void TutorialUI::OnDestroy() {
    // Another label may have registered since; its pointer must survive this one's end.
    if (instance == this) instance = nullptr;
}

void TutorialUI::OnTutorialTextChange(std::string text) {
    if (textComp) textComp->SetText(std::move(text));
}

}  // namespace game
