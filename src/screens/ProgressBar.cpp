/*
 * Turns opponent deaths into progress along the bar. Setup makes one enemiesToKill entry per
 * building and MakeFlags marks the borders of as many equal sections; UpdateProgressBar counts
 * deaths against the entry at nextBuildingIndex and moves on when it is reached. Deaths are
 * counted, not matched to a building, so an opponent from elsewhere still fills the current
 * section. Until Setup has filled enemiesToKill, deaths are ignored.
 */
#include "screens/ProgressBar.h"

#include "match/MatchManager.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/StaticMath.h"
#include "units/Building.h"
#include "units/BuildingManager.h"
#include "units/Damageable.h"

namespace game {

using State = MatchManager::MatchState;

void ProgressBar::Awake() {
    damageableDie_ = Damageable::OnDamageableDie.Subscribe(
        [this](Damageable* entity) { UpdateProgressBar(entity); });
    matchStateChanged_ = MatchManager::OnMatchStateChanged.Subscribe(
        [this](State oldState, State newState) { Setup(oldState, newState); });
}

void ProgressBar::OnDestroy() {
    damageableDie_.Unsubscribe();
    matchStateChanged_.Unsubscribe();
}

void ProgressBar::Setup(State oldState, State newState) {
    // Handled before the filter below, which would return on matchWin.
    if (newState == State::matchWin && goalFlag) goalFlag->SetSprite(playerFlagSprite);
    // Only the step from the menu sets the bar up; a phasePreStart reached from another state
    // keeps the progress made so far.
    if (oldState != State::menu || newState != State::phasePreStart) return;
    if (barFill) barFill->SetFillAmount(0);
    enemiesToKill.clear();
    if (BuildingManager* manager = BuildingManager::Instance()) {
        // A building with 4 guards asks for 5 deaths. A null one still gets an entry, with a
        // single death to fill it, so the number of sections equals the number of buildings.
        for (const auto& [index, building] : manager->buildings)
            enemiesToKill.push_back(building ? building->UnitsCount() + 1 : 1);
    }
    MakeFlags();
}

void ProgressBar::MakeFlags() {
    const int n = static_cast<int>(enemiesToKill.size());
    if (opponentFlag && opponentFlagsContainer && barBackground) {
        // Flags stand on the inner borders only: 4 buildings give flags 1 to 3 at 0.25, 0.5 and
        // 0.75 of the bar.
        for (int a = 1; a < n; ++a) {
            engine::GameObject* flag = engine::Instantiate(opponentFlag, opponentFlagsContainer);
            flag->transform().SetPosition(
                barBackground->NormalizedToWorld({static_cast<float>(a) / n, 0.5f}));
            if (auto* label = flag->GetComponentInChildren<engine::Text>(true))
                label->SetText(std::to_string(a));
        }
    }
    // The flags are made once per level.
    opponentFlag = {};
}

void ProgressBar::UpdateProgressBar(Damageable* entity) {
    if (!entity || entity->Faction() == Faction::Player) return;
    const int n = static_cast<int>(enemiesToKill.size());
    if (n == 0 || nextBuildingIndex >= n) return;

    ++enemiesKilled;
    // With 4 buildings, index 1 and 2 of 5 deaths counted, the section runs from 0.25 to 0.5 and
    // progress is 0.35. Clamping keeps surplus deaths from running past the section's end.
    const float progress = StaticMath::RemapClamped(
        static_cast<float>(enemiesKilled), 0, static_cast<float>(enemiesToKill[nextBuildingIndex]),
        static_cast<float>(nextBuildingIndex) / n, static_cast<float>(nextBuildingIndex + 1) / n);

    if (MatchManager* match = MatchManager::Instance) match->levelProgression = progress;
    if (barFill) barFill->SetFillAmount(progress);
    if (playerIcon && barBackground)
        playerIcon->transform().SetPosition(barBackground->NormalizedToWorld({progress, 0.5f}));

    // The last section never advances, so the index stays valid and further deaths leave the bar
    // full. For the others, the flag at the section's end is the child with the same index, which
    // holds as long as the container had no children before MakeFlags.
    if (nextBuildingIndex < n - 1 && enemiesKilled == enemiesToKill[nextBuildingIndex]) {
        enemiesKilled = 0;
        if (opponentFlagsContainer &&
            static_cast<std::size_t>(nextBuildingIndex) < opponentFlagsContainer->ChildCount()) {
            engine::GameObject& flag =
                opponentFlagsContainer->GetChild(nextBuildingIndex)->gameObject();
            if (auto* image = flag.GetComponentInChildren<engine::Image>(true))
                image->SetSprite(playerFlagSprite);
        }
        ++nextBuildingIndex;
    }
}

}  // namespace game
