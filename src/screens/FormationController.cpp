/*
 * Fills the formation row and the reserve from the save and keeps both in step with it while cards
 * are swapped. ShowCanvas clears the old cards, then builds the row before the reserve, because
 * the reserve leaves out units already found in formationCards. A card's place in its list equals
 * the sibling index of its holder, and swaps, names and pages all rely on that. During a drag
 * FormationCard calls GetOverlappingCard, then SwapCards, which changes lists and save at once and
 * the holders only when the glide ends. In between, swappingCard blocks new drags and page
 * changes.
 */
#include "screens/FormationController.h"

#include <algorithm>
#include <limits>
#include <string>

#include <glm/geometric.hpp>

#include "designdata/GameDesign.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/CoroutineUtility.h"
#include "match/MatchManager.h"
#include "progress/SaveLoadManager.h"
#include "screens/FormationCard.h"
#include "screens/LevelTitle.h"
#include "screens/MainMenuUI.h"

namespace game {

namespace {

// Needs a live SaveLoadManager; the reference is to the real save, so writes through it change the
// player's progress.
PlayerSave& Save() {
    return SaveLoadManager::Instance->playerSave;
}

// The card's rectangle in screen units, centred on the card's position.
engine::Rect CardRect(const FormationCard& card) {
    engine::Rect r = card.GetComponent<engine::RectTransform>()->GetWorldRect();
    const glm::vec3 p = card.transform().Position();
    // Only the size of the world rectangle is kept: a 200 x 300 card at (500, 300) gets its corner
    // at (400, 150).
    r.x = p.x - r.width * 0.5f;
    r.y = p.y - r.height * 0.5f;
    return r;
}

}  // namespace

void FormationController::Awake() {
    Instance = this;
    // Hidden from the start, yet still reachable through Instance, which is how ShowCanvas can
    // bring it back.
    gameObject().SetActive(false);
}

void FormationController::OnDestroy() {
    // Clears the pointer only if it is still its own, so an editor registered later is not lost.
    if (Instance == this) Instance = nullptr;
}

bool FormationController::Shown() const {
    return gameObject().ActiveSelf();
}

bool FormationController::DragDisabled() const {
    // SetupDeckCards deactivates the reserve when it holds no card, and this test reads that
    // state.
    return swappingCard || !deckCardsParent || !deckCardsParent->gameObject().ActiveInHierarchy();
}

void FormationController::ShowCanvas() {
    const PlayerSave& save = Save();
    // The count includes cards the design no longer knows. Four entries with one unknown therefore
    // open the editor, possibly with an empty reserve.
    if (save.currentCollectionList.size() <= 3) {
        InvadeButton();
        return;
    }
    gameObject().SetActive(true);
    ClearCards();
    if (levelText)
        levelText->SetText(LevelTitle::Title(*GameDesign::config, save.worldIndex,
                                             save.missionIndex, save.levelIndex));
    SetupFormationCards();
    SetupDeckCards();
}

void FormationController::InvadeButton() {
    if (MatchManager::Instance) MatchManager::Instance->PlayLevel();
    gameObject().SetActive(false);
}

void FormationController::BackButton() {
    if (MainMenuUI::Instance) MainMenuUI::Instance->ShowMainMenuUI();
    gameObject().SetActive(false);
}

void FormationController::ClearCards() {
    for (FormationCard* card : formationCards) engine::Destroy(&card->gameObject());
    for (FormationCard* card : deckCards) engine::Destroy(&card->gameObject());
    formationCards.clear();
    deckCards.clear();
    // A glide whose cards were just destroyed may not reach its completion callback, so the flag
    // is lowered here; left up, it would block dragging and paging.
    swappingCard = false;
}

void FormationController::SetupFormationCards() {
    PlayerSave& save = Save();
    for (std::size_t i = 0; i < save.currentDeckIndexInCollection.size(); ++i) {
        // Deck slot i goes into holder i. The value is a position in the collection and must be a
        // valid one, as it is used below without a check.
        const int idx = save.currentDeckIndexInCollection[i];
        engine::GameObject* go =
            engine::Instantiate(formationCardTemplate, formationCardsParent->GetChild(i));
        go->transform().SetLocalScale(glm::vec3(CardScale));
        auto* card = go->GetComponent<FormationCard>();
        formationCards.push_back(card);
        card->Setup(save.currentCollectionList[static_cast<std::size_t>(idx)], idx);
    }
}

void FormationController::SetupDeckCards() {
    PlayerSave& save = Save();
    // Counts the cards placed, not the entries read. With five known, distinct units and deck {0,
    // 2, 4}, entries 1 and 3 land in holders 0 and 1.
    int k = 0;
    for (std::size_t idx = 0; idx < save.currentCollectionList.size(); ++idx) {
        const UnitSave& entry = save.currentCollectionList[idx];
        const UnitSO* card = entry.UnitSO();
        // A card the design no longer knows is kept in the save but never shown.
        if (!card) continue;
        // Compares units, not collection positions, so a second entry of a unit in the row is left
        // out too.
        const bool inFormation = std::any_of(formationCards.begin(), formationCards.end(),
                                             [card](auto* f) { return f->UnitData() == card; });
        if (inFormation) continue;
        engine::GameObject* go = engine::Instantiate(formationCardTemplate, &ReserveHolder(k));
        go->transform().SetLocalPosition(glm::vec3(0));
        go->transform().SetLocalScale(glm::vec3(CardScale));
        auto* formationCard = go->GetComponent<FormationCard>();
        deckCards.push_back(formationCard);
        formationCard->Setup(entry, static_cast<int>(idx));
        ++k;
    }
    NameCards();
    const bool any = k > 0;
    if (deployFightersContainer) deployFightersContainer->SetActive(any);
    deckCardsParent->gameObject().SetActive(any);
    // Has to follow the filling of deckCards, from which the page count is worked out.
    ShowReservePage(0);
}

void FormationController::NameCards() {
    for (std::size_t i = 0; i < formationCards.size(); ++i)
        formationCards[i]->gameObject().SetName("FormationCard" + std::to_string(i));
    for (std::size_t k = 0; k < deckCards.size(); ++k)
        deckCards[k]->gameObject().SetName("ReserveCard" + std::to_string(k));
}

engine::Transform& FormationController::ReserveHolder(int k) {
    // Adds holders until child k exists. Those made for an earlier showing are reused, since
    // ClearCards destroys only the cards.
    while (static_cast<int>(deckCardsParent->ChildCount()) <= k)
        engine::Instantiate(reserveHolderTemplate, deckCardsParent);
    engine::Transform& holder = *deckCardsParent->GetChild(static_cast<std::size_t>(k));
    // Page by page, each page a grid centred in the reserve area.
    const int perPage = reserveColumns * reserveRows;
    // Holders at the same cell of different pages share one position, and ShowReservePage picks
    // which are active. With 3 x 2 cells of 300 x 340, k = 7 gives cell 1, column 1, row 0 and
    // offset (0, -170); k = 5 gives column 2, row 1 and offset (300, 170).
    const int cell = k % perPage;
    const int column = cell % reserveColumns, row = cell / reserveColumns;
    const glm::vec2 offset{(column - (reserveColumns - 1) * 0.5f) * reserveCellSize.x,
                           (row - (reserveRows - 1) * 0.5f) * reserveCellSize.y};
    holder.gameObject().GetComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f},
                                                                     offset, reserveCellSize);
    return holder;
}

int FormationController::ReservePageCount() const {
    const int perPage = reserveColumns * reserveRows;
    // Division rounded up: 7 cards at 6 per page give 12 / 6 = 2. An empty reserve gives 5 / 6 =
    // 0, which is raised to 1 so the clamp in ShowReservePage has a valid range.
    return std::max(1, (static_cast<int>(deckCards.size()) + perPage - 1) / perPage);
}

void FormationController::ShowReservePage(int page) {
    // A gliding card would vanish with its page.
    if (swappingCard) return;
    const int pages = ReservePageCount();
    // Clamping makes the next and previous buttons stay put at the last and first page.
    reservePage_ = std::clamp(page, 0, pages - 1);
    const int perPage = reserveColumns * reserveRows;
    for (std::size_t k = 0; k < deckCardsParent->ChildCount(); ++k)
        deckCardsParent->GetChild(k)->gameObject().SetActive(static_cast<int>(k) / perPage ==
                                                             reservePage_);
    if (reservePager) reservePager->SetActive(pages > 1);
    if (reservePageText)
        reservePageText->SetText(std::to_string(reservePage_ + 1) + " / " + std::to_string(pages));
}

FormationCard* FormationController::GetOverlappingCard(FormationCard& draggedCard) {
    // The area is read from originalParent because the dragged card itself is a child of the
    // editor by now.
    const engine::Transform* area =
        draggedCard.originalParent ? draggedCard.originalParent->Parent() : nullptr;
    const std::vector<FormationCard*>* candidates = nullptr;
    if (area == formationCardsParent) candidates = &deckCards;
    if (area == deckCardsParent) candidates = &formationCards;
    if (!candidates) return nullptr;

    const engine::Rect dragged = CardRect(draggedCard);
    const glm::vec2 from(draggedCard.transform().Position());
    FormationCard* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::infinity();
    for (FormationCard* card : *candidates) {
        // Cards on another page of the reserve are out of reach.
        if (card == &draggedCard || !card->gameObject().ActiveInHierarchy()) continue;
        if (!dragged.Overlaps(CardRect(*card))) continue;
        const float distance = glm::distance(from, glm::vec2(card->transform().Position()));
        // Strictly nearer, so of two cards at equal distance the one earlier in the list wins.
        if (distance < nearestDistance) {
            nearest = card;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void FormationController::SwapCards(FormationCard& draggedCard, FormationCard& cardToReplace) {
    swappingCard = true;
    // Holder indexes double as list indexes. Dragging the card of row holder 1 onto reserve holder
    // 4, whose card has collection index 6, sets formationCards[1], deckCards[4] and saves 6 in
    // deck slot 1.
    const int i = draggedCard.originalParent->SiblingIndex();
    const int j = cardToReplace.originalParent->SiblingIndex();
    PlayerSave& save = Save();
    if (draggedCard.originalParent->Parent() == formationCardsParent) {
        formationCards[static_cast<std::size_t>(i)] = &cardToReplace;
        deckCards[static_cast<std::size_t>(j)] = &draggedCard;
        // Only the deck is stored; the reserve is derived from it the next time the editor is
        // filled.
        save.currentDeckIndexInCollection[static_cast<std::size_t>(i)] =
            cardToReplace.cardIndexInCollection;
    } else {
        formationCards[static_cast<std::size_t>(j)] = &draggedCard;
        deckCards[static_cast<std::size_t>(i)] = &cardToReplace;
        save.currentDeckIndexInCollection[static_cast<std::size_t>(j)] =
            draggedCard.cardIndexInCollection;
    }
    save.SetDirty();
    NameCards();
    cardToReplace.transform().SetParent(&transform(), true);
    FormationCard* a = &draggedCard;
    FormationCard* b = &cardToReplace;
    // Both glides start in one callback, so each reads the other card's old holder before either
    // completion overwrites it. For the same reason originalParent is not changed above.
    CoroutineUtility::FrameDelay(this, [this, a, b] {
        AnimateSwapCard(*a, *b);
        AnimateSwapCard(*b, *a);
    });
    OnCardsSwapped.Raise();
}

void FormationController::AnimateSwapCard(FormationCard& cardToAnimate, FormationCard& otherCard) {
    engine::Transform* destination = otherCard.originalParent;
    const glm::vec3 to = destination->Position();
    FormationCard* card = &cardToAnimate;
    engine::Tweens::Move(cardToAnimate.transform(), {to.x, to.y, 0}, SwapSeconds)
        .OnComplete([this, card, destination] {
            // Attaches the card to its new holder and zeroes the local position, so it rests
            // exactly there whatever the tween's last value was. From here on originalParent names
            // the new area, which decides the swap candidates of the next drag.
            card->transform().SetParent(destination, false);
            card->transform().SetLocalPosition(glm::vec3(0));
            card->originalParent = destination;
            swappingCard = false;
        });
}

std::optional<std::array<engine::Transform*, 2>> FormationController::GetSwappableCards() const {
    if (deckCards.empty() || formationCards.empty()) return std::nullopt;
    // The reserve card comes first, the formation card second.
    return std::array<engine::Transform*, 2>{&deckCards.front()->transform(),
                                             &formationCards.front()->transform()};
}

}  // namespace game
