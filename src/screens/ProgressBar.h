#pragma once
// ProgressBar: the bar along the top of the match screen with one flag between the sections of
// two buildings. Each building's section fills in equal steps, one per guard unit and one for the
// building itself; the share completed is also written to MatchManager::levelProgression.
//
// Set up once per level, at the level's first phasePreStart. Opponent deaths before that are not
// expected (opponents only fight after the first phasePlayed).
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/ObjectTemplate.h"
#include "match/MatchState.h"

namespace engine {
class Image;
class RectTransform;
class Transform;
struct Sprite;
}  // namespace engine

namespace game {

class Damageable;

class ProgressBar : public engine::Component {
public:
    // Scene data.
    engine::RectTransform* barBackground = nullptr;  // positions along the bar are taken in it
    engine::Image* barFill = nullptr;                // horizontal fill: the completed part
    engine::RectTransform* playerIcon = nullptr;     // travels along the bar
    engine::Transform* opponentFlagsContainer = nullptr;
    engine::ObjectTemplate opponentFlag;               // a flag with an Image and a Text below it
    std::shared_ptr<engine::Sprite> playerFlagSprite;  // a conquered building's flag
    engine::Image* goalFlag = nullptr;  // at the bar's end: the player's flag once the level is won

    int enemiesKilled = 0;           // opponent deaths counted for the current building
    std::vector<int> enemiesToKill;  // per building: its guards + 1 for the building
    int nextBuildingIndex = 0;       // the building being worked on

    void Awake() override;
    void OnDestroy() override;

    void Setup(MatchState oldState, MatchState newState);
    void UpdateProgressBar(Damageable* entity);

private:
    void MakeFlags();

    engine::Subscription damageableDie_;
    engine::Subscription matchStateChanged_;
};

}  // namespace game
