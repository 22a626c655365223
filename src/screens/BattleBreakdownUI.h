#pragma once
// BattleBreakdownUI: the post-battle report on an end popup. One row per card of the deck with
// its icon, its name, a bar of its share of the army's damage with the damage dealt, the
// opponents it felled and the units of it that were lost; on the defeat popup also one hint in
// plain words (BattleStats::Hint). Filled from BattleStats whenever the popup it sits on is
// shown; rows without a card stay hidden.
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class BattleBreakdownUI : public engine::Component {
public:
    struct Row {
        engine::GameObject* root = nullptr;
        engine::Image* icon = nullptr;
        engine::Text* name = nullptr;
        engine::Image* damageBar = nullptr;  // horizontal fill: share of the best card's damage
        engine::Text* damage = nullptr;
        engine::Text* kills = nullptr;
        engine::Text* lost = nullptr;
    };

    std::vector<Row> rows;
    engine::Text* hintText = nullptr;  // none on the win popup

    void OnEnable() override { Fill(); }
    void Fill();
};

}  // namespace game
