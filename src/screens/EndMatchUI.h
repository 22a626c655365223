#pragma once
// EndMatchUI: the win and defeat popups with their retry and next buttons. Both popups start
// hidden and stay shown until the scene reloads.
//
//   matchFailed  lose sound, then the defeat popup's panel (its first child) pops in elastically
//   matchWinUI   the level's gem reward on the win popup, shown, then the win sound
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "match/MatchManager.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class AudioData;

class EndMatchUI : public engine::Component {
public:
    static constexpr float PopupScaleTime = 1;
    static constexpr float PopupElasticAmplitude = 0.1f;

    engine::GameObject* defeatPopup = nullptr;  // its first child is the popup panel
    engine::GameObject* winPopup = nullptr;
    engine::Text* rewardText = nullptr;
    const AudioData* winSFX = nullptr;
    const AudioData* loseSFX = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void OnMatchStateChanged(MatchManager::MatchState oldState, MatchManager::MatchState newState);
    // Replays the same level: the main menu then opens the formation editor at once.
    void RetryButton();
    // The reloaded scene offers whatever level the saved progress names (after a win: the next).
    void NextButton();

private:
    engine::Subscription matchStateChanged_;
};

}  // namespace game
