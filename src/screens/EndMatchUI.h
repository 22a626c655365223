#pragma once
// EndMatchUI: the win and defeat popups with their retry and next buttons. Both popups start
// hidden and stay shown until the scene reloads.
//
//   matchFailed  lose sound, then the defeat popup's panel (its first child) pops in elastically
//   matchWinUI   the level's gem reward on the win popup, shown, then the win sound
//
// The win popup's stars grade the win by the share of the army that survived the level's
// fights (BattleStats: the units standing when each fight ended over the units sent into it,
// summed over the fights). Three stars from ThreeStarShare on, two from TwoStarShare on, one
// below: a won level always earns a star.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/Color.h"
#include "match/MatchState.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class AudioData;

class EndMatchUI : public engine::Component {
public:
    static constexpr float PopupScaleTime = 1;
    static constexpr float PopupElasticAmplitude = 0.1f;
    static constexpr float ThreeStarShare = 0.7f;
    static constexpr float TwoStarShare = 0.4f;
    static constexpr float StarPopTime = 0.3f;  // each earned star pops in after the one before

    engine::GameObject* defeatPopup = nullptr;  // its first child is the popup panel
    engine::GameObject* winPopup = nullptr;
    engine::Text* rewardText = nullptr;
    std::vector<engine::Image*> stars;  // the win popup's stars, left to right
    engine::Color earnedStarColor{1, 1, 1, 1};
    engine::Color missedStarColor{0.5f, 0.5f, 0.5f, 1};
    const AudioData* winSFX = nullptr;
    const AudioData* loseSFX = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void OnMatchStateChanged(MatchState oldState, MatchState newState);
    // Replays the same level: the main menu then opens the formation editor at once.
    void RetryButton();
    // The reloaded scene offers whatever level the saved progress names (after a win: the next).
    void NextButton();

    // Share of the units sent into this level's fights that were standing when their fight
    // ended; 1 before any fight (a level won without one).
    float SurvivedShare() const;
    // 1 to 3, by SurvivedShare.
    int StarsEarned() const { return StarsFor(SurvivedShare()); }
    static int StarsFor(float survivedShare);
    // Stars on the end popup being shown: those earned on the win popup, none on the defeat
    // popup; -1 while neither is shown.
    int StarsShown() const;

private:
    void ShowStars();

    engine::Subscription matchStateChanged_;
};

}  // namespace game
