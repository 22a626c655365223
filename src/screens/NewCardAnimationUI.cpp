/*
 * Settles one card purchase and plays its reveal. DoNewCard draws the card, changes the
 * collection, reports the result and only then activates the panel, so PlayReveal starts on an
 * active object. From there tapToClose is the gate: PlayReveal clears it, OnNewCardAnimationCanTap
 * sets it, and Update needs it before a press may close the panel. The collection has already
 * changed when the animation starts, so closing the panel alters nothing in the save.
 */
#include "screens/NewCardAnimationUI.h"

#include <fmt/format.h>

#include "analytics/AnalyticsManager.h"
#include "designdata/GameDesign.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/Saturating.h"
#include "placement/CardGraphics.h"
#include "progress/SaveLoadManager.h"

namespace game {

std::string NewCardAnimationUI::FromToText(int fromLevel, int toLevel) {
    return fmt::format("{}            ----->            {}", fromLevel, toLevel);
}

const UnitSO* NewCardAnimationUI::DrawBoughtCard(const GameDesignSO& config, int cardPurchased) {
    // Without a firstNewCard in the design, the first purchase falls through to the ordinary draw.
    if (cardPurchased == 1 && config.firstNewCard) return config.firstNewCard;
    const int candidates = static_cast<int>(config.allCards.size()) - 1;
    // One card leaves nothing to draw among and is returned as it is; an empty list gives null, on
    // which DoNewCard stops.
    if (candidates < 1) return config.allCards.empty() ? nullptr : config.allCards.front();
    return config.allCards[static_cast<std::size_t>(engine::Random::Range(0, candidates))];
}

void NewCardAnimationUI::DoNewCard() {
    PlayerSave& save = SaveLoadManager::Instance->playerSave;
    const UnitSO* card = DrawBoughtCard(*GameDesign::config, save.cardPurchased);
    // Leaving here, before the first change, keeps both the save and the panel as they were.
    if (!card) return;
    shownCard_ = card;
    if (cardNameText) cardNameText->SetText(card->unitName);
    if (image) image->SetSprite(card->icon);

    // Null after the search means a new card, which picks the title and hides the level text. Past
    // the branch below it points at the card's entry in either case, for the face and the report.
    UnitSave* owned = nullptr;
    for (UnitSave& entry : save.currentCollectionList)
        if (entry.UnitSO() == card) {
            owned = &entry;
            break;
        }
    if (afterCardText) afterCardText->SetText(owned ? LevelUpTitle : NewCardTitle);
    if (fromToLevelText) fromToLevelText->gameObject().SetActive(owned != nullptr);
    if (owned) {
        // The text needs both levels, so it is built before the new one is stored: level 3 shows 3
        // and 4.
        const std::int32_t next = SaturatingAdd(owned->level, 1);
        if (fromToLevelText) fromToLevelText->SetText(FromToText(owned->level, next));
        owned->level = next;
    } else {
        owned = &save.currentCollectionList.emplace_back();
        owned->SetUnitSO(*card);
    }
    if (cardFace) {
        cardFace->SetupGraphics(nullptr, *card, -1, owned);
        cardFace->SetupForFormation();
    }
    AnalyticsManager::ItemObtained(card->id, owned->level);
    save.SetDirty();
    gameObject().SetActive(true);
    PlayReveal();
}

void NewCardAnimationUI::PlayReveal() {
    tapToClose = false;
    if (tapToCloseHint) tapToCloseHint->SetActive(false);
    // A reveal still running is stopped, so that its completion cannot open the gate early for
    // this one.
    reveal_.Kill();
    // With no card to animate there is no completion to wait for, so the panel may be closed at
    // once.
    if (!revealedCard) {
        OnNewCardAnimationCanTap();
        return;
    }
    // The card pops out of nothing with a small overshoot, then the panel may be closed.
    revealedCard->SetLocalScale(glm::vec3(0));
    reveal_ = engine::Tweens::Scale(*revealedCard, 1, RevealSeconds)
                  .SetEase(engine::Ease::OutBack)
                  .OnComplete([this] { OnNewCardAnimationCanTap(); });
    // The turning loops without end, so it is started only when none is active, and Update has to
    // kill it on closing.
    if (rays && !spin_.IsActive())
        spin_ = engine::Tweens::LocalRotate(*rays, {0, 0, 360}, 12, engine::RotateMode::Euler)
                    .SetEase(engine::Ease::Linear)
                    .SetLoops(-1);
}

void NewCardAnimationUI::OnNewCardAnimationCanTap() {
    tapToClose = true;
    if (tapToCloseHint) tapToCloseHint->SetActive(true);
}

void NewCardAnimationUI::Update() {
    if (!tapToClose || !engine::Input::GetPointerDown()) return;
    tapToClose = false;
    spin_.Kill();
    gameObject().SetActive(false);
}

}  // namespace game
