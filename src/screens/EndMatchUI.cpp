/*
 * Shows the matching popup when the match is lost or won, with its sound, reward and stars. Match
 * state changes drive it; the retry and next buttons leave by reloading the scene. The star count
 * comes from the share of the army that survived.
 */
#include "screens/EndMatchUI.h"

#include "match/MatchManager.h"

#include <string>

#include "audio/AudioManager.h"
#include "battlestats/BattleStats.h"
#include "designdata/GameDesign.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

using State = MatchManager::MatchState;

namespace {

// Stays silent when the cue or the audio manager is absent, so scenes without sound still work.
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
        // Shrunk before the popup is activated, so the panel never appears at full size before it
        // springs open.
        if (panel) panel->SetLocalScale(glm::vec3(0));
        defeatPopup->SetActive(true);
        if (panel)
            engine::Tweens::Scale(*panel, 1, PopupScaleTime)
                .SetEase(engine::Ease::OutElastic, PopupElasticAmplitude);
    } else if (newState == State::matchWinUI) {
        const MatchManager* match = MatchManager::Instance;
        const GameDesignSO* config = GameDesign::config;
        if (rewardText && match && config) {
            // A negative index turns into a huge unsigned value and fails the range check below,
            // which leaves the reward text as it was.
            const auto world = static_cast<std::size_t>(match->currentWorld);
            const auto mission = static_cast<std::size_t>(match->currentMission);
            if (world < config->worlds.size() && mission < config->worlds[world].levels.size())
                rewardText->SetText(
                    "+" + std::to_string(config->worlds[world].levels[mission].currencyReward));
        }
        if (winPopup) winPopup->SetActive(true);
        ShowStars();
        Play(winSFX);
    }
}

float EndMatchUI::SurvivedShare() const {
    const BattleStats* stats = BattleStats::Instance;
    // With no statistics or no recorded fight, the army counts as fully surviving.
    return stats && !stats->Fights().empty() ? stats->SurvivingShare() : 1;
}

int EndMatchUI::StarsFor(float survivedShare) {
    // The higher threshold is tested first, and a win earns at least one star.
    return survivedShare >= ThreeStarShare ? 3 : survivedShare >= TwoStarShare ? 2 : 1;
}

int EndMatchUI::StarsShown() const {
    // The win popup takes precedence; 0 means a defeat is showing and -1 that neither popup is.
    if (winPopup && winPopup->ActiveSelf()) return StarsEarned();
    if (defeatPopup && defeatPopup->ActiveSelf()) return 0;
    return -1;
}

void EndMatchUI::ShowStars() {
    const int earned = StarsEarned();
    for (std::size_t i = 0; i < stars.size(); ++i) {
        engine::Image* star = stars[i];
        if (!star) continue;
        // Stars light from the left: with two earned, indexes 0 and 1 are lit and 2 gets the
        // missed colour without animation.
        const bool lit = static_cast<int>(i) < earned;
        star->SetColor(lit ? earnedStarColor : missedStarColor);
        if (!lit) continue;
        // Earned stars pop in one after the other.
        star->transform().SetLocalScale(glm::vec3(0));
        // Each delay equals the pop time of the stars before it, so the third star starts after
        // two pop times.
        engine::Tweens::Scale(star->transform(), 1, StarPopTime)
            .SetDelay(StarPopTime * static_cast<float>(i))
            .SetEase(engine::Ease::OutBack);
    }
}

void EndMatchUI::RetryButton() {
    // Set before loading because the flag is static and outlives the scene, which lets the
    // reloaded one tell a retry from moving on.
    MatchManager::isRetry = true;
    engine::SceneManager::LoadScene(0);
}

void EndMatchUI::NextButton() {
    engine::SceneManager::LoadScene(0);
}

}  // namespace game
