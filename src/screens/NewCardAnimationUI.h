#pragma once
// NewCardAnimationUI: the panel that reveals a card bought in the shop: "NEW CARD!" for a card
// joining the collection, "LEVEL UP!" with the level change for one already owned.
//
// DoNewCard picks the card (the first purchase ever always yields the design's firstNewCard,
// later ones draw among every card but the last of allCards), adds it to the collection or
// raises its level, reports it and shows the panel. The panel's reveal animation signals its end
// through OnNewCardAnimationCanTap; only after that does a press anywhere close the panel.
#include <string>

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace game {

class CardGraphics;
struct GameDesignSO;
struct UnitSO;

class NewCardAnimationUI : public engine::Component {
public:
    static constexpr const char* NewCardTitle = "NEW CARD!";
    static constexpr const char* LevelUpTitle = "LEVEL UP!";
    static constexpr float RevealSeconds = 0.8f;

    // Scene data.
    engine::Text* afterCardText = nullptr;
    engine::Text* fromToLevelText = nullptr;
    engine::Text* cardNameText = nullptr;
    engine::Image* image = nullptr;
    bool tapToClose = false;
    engine::Transform* revealedCard = nullptr;     // pops in during the reveal
    engine::Transform* rays = nullptr;             // turns slowly behind the card while shown
    engine::GameObject* tapToCloseHint = nullptr;  // shown once the panel may be closed
    CardGraphics* cardFace = nullptr;  // the revealed card's face, with its level after the change

    // The level-change text: "{from}            ----->            {to}".
    static std::string FromToText(int fromLevel, int toLevel);

    // The card the shop gives for the purchase that made cardPurchased what it is: the first ever
    // is firstNewCard, later ones a uniform draw among every card of allCards but the last.
    static const UnitSO* DrawBoughtCard(const GameDesignSO& config, int cardPurchased);

    // Right after a purchase was counted in cardPurchased.
    void DoNewCard();
    // The end of the reveal animation.
    void OnNewCardAnimationCanTap();
    // The card the panel shows (none before the first reveal).
    const UnitSO* ShownCard() const { return shownCard_; }

    void Update() override;

private:
    void PlayReveal();

    const UnitSO* shownCard_ = nullptr;
    engine::Tween reveal_;
    engine::Tween spin_;
};

}  // namespace game
