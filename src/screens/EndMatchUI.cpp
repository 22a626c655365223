#include "screens/EndMatchUI.h"

#include <string>

#include "audio/AudioManager.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "match/GameDesign.h"

namespace game {

using State = MatchManager::MatchState;

namespace {

void Play(const AudioData* cue) {
    if (cue && AudioManager::Instance) AudioManager::Instance->PlayAudio(cue, {0, 0, 0});
}

}  // namespace

void EndMatchUI::Awake() {
    if (defeatPopup) defeatPopup->SetActive(false);
    if (winPopup) winPopup->SetActive(false);
    matchStateChanged_ = MatchManager::OnMatchStateChanged.Subscribe(
        [this](State oldState, State newState) { OnMatchStateChanged(oldState, newState); });
}

void EndMatchUI::OnDestroy() {
    matchStateChanged_.Unsubscribe();
}

void EndMatchUI::OnMatchStateChanged(State, State newState) {
    if (newState == State::matchFailed) {
        Play(loseSFX);
        if (!defeatPopup) return;
        engine::Transform& popup = defeatPopup->transform();
        engine::Transform* panel = popup.ChildCount() > 0 ? popup.GetChild(0) : nullptr;
        if (panel) panel->SetLocalScale(glm::vec3(0));
        defeatPopup->SetActive(true);
        if (panel)
            engine::Tweens::Scale(*panel, 1, PopupScaleTime)
                .SetEase(engine::Ease::OutElastic, PopupElasticAmplitude);
    } else if (newState == State::matchWinUI) {
        const MatchManager* match = MatchManager::Instance;
        const GameDesignSO* config = GameDesign::config;
        if (rewardText && match && config) {
            const auto world = static_cast<std::size_t>(match->currentWorld);
            const auto mission = static_cast<std::size_t>(match->currentMission);
            if (world < config->worlds.size() && mission < config->worlds[world].levels.size())
                rewardText->SetText(
                    "+" + std::to_string(config->worlds[world].levels[mission].currencyReward));
        }
        if (winPopup) winPopup->SetActive(true);
        Play(winSFX);
    }
}

void EndMatchUI::RetryButton() {
    MatchManager::isRetry = true;
    engine::SceneManager::LoadScene(0);
}

void EndMatchUI::NextButton() {
    engine::SceneManager::LoadScene(0);
}

}  // namespace game
