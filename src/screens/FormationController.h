#pragma once
// FormationController: the formation editor, opened from the main menu before a level. It shows
// the deck (the three cards the slot bar will deal) in the formation row and every other owned
// card in the reserve; dragging a card onto a card of the other area swaps the two, saves the new
// deck at once and lets both cards glide into each other's holders. Invade starts the level; back
// returns to the main menu. With three cards or fewer there is nothing to choose and opening the
// editor starts the level at once.
//
// The reserve is laid out in pages of reserveColumns x reserveRows holders, so a collection of
// any size stays reachable: the holders are made as the collection needs them (holder k holds
// reserve card k), and the page buttons show one page at a time.
//
// Cards are named after the holder they belong to: FormationCard0..2, ReserveCard0...
//
// The editor's object is the editor itself; a dragged or gliding card becomes its child so it is
// drawn above both areas.
#include <array>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/ObjectTemplate.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace game {

class FormationCard;

class FormationController : public engine::Component {
public:
    static constexpr float CardScale = 0.9f;
    static constexpr float SwapSeconds = 0.3f;

    // The editor of the current scene; set when created, cleared when destroyed.
    inline static FormationController* Instance = nullptr;
    // Raised on every swap, before the cards glide.
    inline static engine::Event<FormationController> OnCardsSwapped;

    // Scene data.
    engine::Text* levelText = nullptr;
    engine::Transform* formationCardsParent = nullptr;  // the formation row's 3 holders
    engine::Transform* deckCardsParent = nullptr;       // the reserve's holders, in display order
    engine::ObjectTemplate formationCardTemplate;       // FormationCard + CardGraphics
    engine::GameObject* deployFightersContainer = nullptr;  // reserve heading and frame
    // Reserve pages.
    engine::ObjectTemplate reserveHolderTemplate;
    int reserveColumns = 3;
    int reserveRows = 2;
    glm::vec2 reserveCellSize{300, 340};         // holder pitch in UI units
    engine::GameObject* reservePager = nullptr;  // page buttons and label; shown with 2+ pages
    engine::Text* reservePageText = nullptr;     // "1 / 3"

    std::vector<FormationCard*> formationCards;
    std::vector<FormationCard*> deckCards;
    bool swappingCard = false;

    // A swap is gliding, or the reserve is empty (hidden).
    bool DragDisabled() const;
    bool Shown() const;

    // The main menu's play: shows the editor, or starts the level when there is nothing to pick.
    void ShowCanvas();
    void InvadeButton();
    void BackButton();

    // The card of the other area that the dragged card overlaps and that lies nearest to it.
    FormationCard* GetOverlappingCard(FormationCard& draggedCard);
    void SwapCards(FormationCard& draggedCard, FormationCard& cardToReplace);
    // Reserve card 0 and formation card 0 (what the formation tutorial demonstrates), or none
    // when the reserve is empty.
    std::optional<std::array<engine::Transform*, 2>> GetSwappableCards() const;

    int ReservePage() const { return reservePage_; }
    int ReservePageCount() const;
    void ShowReservePage(int page);
    void NextReservePage() { ShowReservePage(reservePage_ + 1); }
    void PreviousReservePage() { ShowReservePage(reservePage_ - 1); }

    void Awake() override;
    void OnDestroy() override;

private:
    void ClearCards();
    void SetupFormationCards();
    void SetupDeckCards();
    // FormationCard0..2 and ReserveCard0.. by the holder each card belongs to.
    void NameCards();
    engine::Transform& ReserveHolder(int k);
    void AnimateSwapCard(FormationCard& cardToAnimate, FormationCard& otherCard);

    int reservePage_ = 0;
};

}  // namespace game
