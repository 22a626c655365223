/*
 * Displays UpgradeManager's offers and passes a pick back without deciding anything itself. The
 * manager's events drive it: Show fills the choices, OnChosen plays the outcome and Hide closes
 * the panel, while Update mirrors the countdown as long as the choice is open. ChooseButton only
 * forwards the index; the display reacts to OnUpgradeChosen, which serves picks and timeouts
 * alike. Offers, choices and rows_ share one index.
 */
#include "screens/UpgradePopupUI.h"

#include <cmath>
#include <string>

#include "designdata/GameDesign.h"
#include "designdata/UpgradeSO.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "upgrades/UpgradeManager.h"

namespace game {

void UpgradePopupUI::Awake() {
    shown_ = UpgradeManager::OnOffersShown.Subscribe([this] { Show(); });
    chosen_ = UpgradeManager::OnUpgradeChosen.Subscribe(
        [this](int index, bool timedOut) { OnChosen(index, timedOut); });
    hidden_ = UpgradeManager::OnPopupHidden.Subscribe([this] { Hide(); });
    // Comes after the subscriptions, because Show is what activates the object again.
    gameObject().SetActive(false);
}

void UpgradePopupUI::OnDestroy() {
    shown_.Unsubscribe();
    chosen_.Unsubscribe();
    hidden_.Unsubscribe();
}

void UpgradePopupUI::ChooseButton(int index) {
    if (UpgradeManager::Instance) UpgradeManager::Instance->Choose(index);
}

void UpgradePopupUI::Show() {
    const UpgradeManager* manager = UpgradeManager::Instance;
    if (!manager) return;
    const auto& offers = manager->Offers();
    // Taken once, on the first Show, before OnChosen has moved a choice. Later calls use these
    // places to put a moved choice back, so choices must not grow afterwards.
    if (rows_.empty())
        for (const Choice& c : choices)
            rows_.push_back(c.root->GetComponent<engine::RectTransform>()->anchoredPosition());
    for (std::size_t k = 0; k < choices.size(); ++k) {
        Choice& c = choices[k];
        c.root->GetComponent<engine::RectTransform>()->SetAnchoredPosition(rows_[k]);
        // With 2 offers and 3 choices the third is switched off, and its icon and texts keep their
        // old content unseen.
        const bool used = k < offers.size();
        c.root->SetActive(used);
        if (!used) continue;
        const UpgradeManager::Offer& offer = offers[k];
        if (c.icon) c.icon->SetSprite(offer.upgrade->icon);
        if (c.nameText) c.nameText->SetText(offer.upgrade->upgradeName);
        if (c.descriptionText) c.descriptionText->SetText(offer.description);
        // From here to the end of the loop, what OnChosen left behind is undone: the exemption
        // from the panel's fade, the highlight, the disabled button and the scale of an unfinished
        // pulse.
        if (c.group) {
            c.group->alpha = 1;
            c.group->ignoreParentGroups = false;
        }
        if (c.highlight) c.highlight->SetActive(false);
        if (auto* button = c.root->GetComponent<engine::Button>()) button->interactable = true;
        c.root->transform().SetLocalScale(glm::vec3(1));
    }
    if (ruleText) ruleText->SetText(RuleWhileOpen);
    if (backdrop) backdrop->alpha = 1;
    if (panel) {
        panel->alpha = 1;
        panel->transform().SetLocalScale(glm::vec3(0.6f));
        engine::Tweens::Scale(panel->transform(), 1, PopInTime).SetEase(engine::Ease::OutBack);
    }
    // No countdown gives -1 here, so the Update below writes the label even when the last popup
    // stopped at the same number.
    shownSeconds_ = -1;
    gameObject().SetActive(true);
    // Fills in the countdown at once, so the popup does not open with the values of the previous
    // one.
    Update();
}

void UpgradePopupUI::Update() {
    const UpgradeManager* manager = UpgradeManager::Instance;
    const GameDesignSO* config = GameDesign::config;
    // Once the choice is closed this stops, and the countdown text set by OnChosen stays.
    if (!manager || !config || !manager->ChoiceOpen()) return;
    const float duration = config->upgradesSettings.upgradeScreenDuration;
    // A duration of 0 would divide by zero. With 6 of 8 seconds left the fill is 0.75.
    if (countdownFill && duration > 0) countdownFill->SetFillAmount(manager->TimeLeft() / duration);
    // The label changes once a second; rebuilding it every frame would allocate for nothing.
    const int seconds = static_cast<int>(std::ceil(manager->TimeLeft()));
    if (seconds != shownSeconds_ && countdownText) {
        shownSeconds_ = seconds;
        countdownText->SetText(std::to_string(seconds));
    }
}

void UpgradePopupUI::OnChosen(int index, bool timedOut) {
    if (countdownFill) countdownFill->SetFillAmount(0);
    if (countdownText) countdownText->SetText(timedOut ? "0" : "");
    if (timedOut && ruleText) ruleText->SetText(RuleTimedOut);
    // Everything but the chosen offer fades, and the screen clears so the upgrade is seen
    // landing on the army.
    for (std::size_t k = 0; k < choices.size(); ++k) {
        Choice& c = choices[k];
        // Disabled on every choice, the picked one included, so that no further tap is taken while
        // the outcome plays.
        if (auto* button = c.root->GetComponent<engine::Button>()) button->interactable = false;
        if (static_cast<int>(k) == index) {
            // The panel's group is faded below, and without this the chosen offer would dim along
            // with the rest.
            if (c.group) c.group->ignoreParentGroups = true;
            if (c.highlight) c.highlight->SetActive(true);
            engine::Sequence pulse = engine::Tweens::NewSequence(&gameObject());
            pulse.Append(engine::Tweens::Scale(c.root->transform(), 1.08f, 0.12f));
            pulse.Append(engine::Tweens::Scale(c.root->transform(), 1, 0.2f));
            // Up to the first row's place, clear of the grid where the upgrade lands.
            if (auto* rect = c.root->GetComponent<engine::RectTransform>(); rect && !rows_.empty())
                engine::UiTweens::AnchorPos(*rect, rows_.front(), FadeTime)
                    .SetEase(engine::Ease::OutQuad);
        }
    }
    // A timeout waits 0.6 seconds instead of 0.2, so the timed-out rule text stays at full
    // strength a little longer. The backdrop uses the same delays and fades in step.
    if (panel)
        engine::UiTweens::Fade(*panel, DimmedOfferAlpha, FadeTime).SetDelay(timedOut ? 0.6f : 0.2f);
    if (backdrop) engine::UiTweens::Fade(*backdrop, 0, FadeTime).SetDelay(timedOut ? 0.6f : 0.2f);
}

void UpgradePopupUI::Hide() {
    // Nothing is reset here; the next Show does that.
    gameObject().SetActive(false);
}

}  // namespace game
