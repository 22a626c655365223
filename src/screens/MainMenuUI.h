#pragma once
// MainMenuUI: the first screen of every scene load. It shows the world being played with a map
// of the next level's place in it, a dot per level of the world, the next level's label, the
// player's gems and the card shop: one buy button whose price rises with every card bought. Play
// opens the formation editor; a retry from the end screens passes straight through to it.
//
// The screen's object is the menu itself: hiding it (Play) leaves the match screens below.
#include "engine/core/Component.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace game {

class NewCardAnimationUI;
class PlayerSave;
struct Level;
struct WorldSO;

class MainMenuUI : public engine::Component {
public:
    static constexpr float UnaffordableAlpha = 0.2f;

    // The screen of the current scene; set when created, cleared when destroyed.
    inline static MainMenuUI* Instance = nullptr;

    // Scene data.
    engine::Transform* progBar = nullptr;  // its active ProgBarElementUI dots: levels 0, 1, ...
    NewCardAnimationUI* newCardAnim = nullptr;
    engine::Button* buyCardButton = nullptr;
    engine::CanvasGroup* buyCardCanvasGroup = nullptr;
    engine::Component* buyCardAnimation = nullptr;  // idle animation, enabled while affordable
    engine::GameObject* buyCardShine = nullptr;     // active while affordable
    engine::Image* mapImage = nullptr;
    engine::Text* levelText = nullptr;
    engine::Text* worldNameText = nullptr;
    engine::Text* cardCostText = nullptr;
    engine::Text* currencyText = nullptr;

    // Taken when created.
    PlayerSave* save = nullptr;
    const WorldSO* world = nullptr;
    const Level* level = nullptr;

    // The design's CardCost after cardPurchased cards (it stops at the largest 32-bit number).
    int CurrentCardCost() const;
    bool CardAffordable() const;

    // The play button: opens the formation editor (or starts the level) and hides the menu.
    void Play();
    // The buy button: pays and reveals a card when the gems cover the price; else nothing.
    void BuyCard();
    // The formation editor's back button.
    void ShowMainMenuUI();
    // The shop's state after a change of gems or price.
    void CurrencyUpdated();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SetLevelText();
};

}  // namespace game
