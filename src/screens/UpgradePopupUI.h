#pragma once
// UpgradePopupUI: the popup of the upgrade phase. It shows the offers of the UpgradeManager as
// three buttons (objects UpgradeChoice0..2: badge, name, one line with the real numbers), a
// countdown of the choosing time with the rule that the first offer is taken when it runs out,
// and, once a choice is made, fades everything but the chosen offer so the player sees the
// upgrade land on the army. It closes when the manager says so.
//
// Lives on the popup's root, which is inactive while hidden (no per-frame work then).
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class UpgradePopupUI : public engine::Component {
public:
    static constexpr float FadeTime = 0.25f;
    static constexpr float PopInTime = 0.35f;
    static constexpr float DimmedOfferAlpha = 0;

    struct Choice {
        engine::GameObject* root = nullptr;  // named UpgradeChoiceK, carries the Button
        engine::Image* icon = nullptr;
        engine::Text* nameText = nullptr;
        engine::Text* descriptionText = nullptr;
        engine::CanvasGroup* group = nullptr;     // fades the offer
        engine::GameObject* highlight = nullptr;  // gold frame of the chosen offer
    };

    // Scene data.
    engine::CanvasGroup* backdrop = nullptr;  // the dimmed screen behind the panel
    engine::CanvasGroup* panel = nullptr;     // header, countdown and the offers' frame
    engine::Text* countdownText = nullptr;
    engine::Image* countdownFill = nullptr;  // drains as the time runs out
    engine::Text* ruleText = nullptr;        // what happens when the time runs out
    std::vector<Choice> choices;

    static constexpr const char* RuleWhileOpen = "When time runs out, you get the first one.";
    static constexpr const char* RuleTimedOut = "Time's up! The first upgrade is yours.";

    // What the buttons call: the same as a player's tap on offer `index`.
    void ChooseButton(int index);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Show();
    void OnChosen(int index, bool timedOut);
    void Hide();

    int shownSeconds_ = -1;
    std::vector<glm::vec2> rows_;  // each offer's place on the panel, taken when first shown
    engine::Subscription shown_, chosen_, hidden_;
};

}  // namespace game
