#pragma once
// TutorialManager: the match tutorial. While a phase is being placed it teaches two lessons with
// the virtual hand and a line of text: "Drag units!" when the grid stays empty (after 1 s) and
// "Merge units!" when two groups that could merge stand on the grid (after 3 s). Both times count
// over the whole match and never reset, so a lesson once offered comes back without waiting. A
// lesson vanishes at every press of the pointer and comes back on release while its situation
// lasts; the drag lesson ends for good once groups stand on the grid, the merge lesson at the
// first merge. Lessons are possible from 2 s after each phasePreStart until phasePlayed. Nothing
// is saved; the design flag `tutorial` switches the whole tutorial off.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "match/MatchState.h"

namespace engine {
class Camera;
}

namespace game {

class UnitGroup;

class TutorialManager : public engine::Component {
public:
    // The lesson text when a lesson starts; the empty text when it is hidden.
    inline static engine::Event<TutorialManager, std::string> onTutorialTextChange;

    bool gameStarted = false;
    bool isClicking = false;
    float noUnitsTimer = 0;
    float mergeTimer = 0;
    bool noUnitsTutorialCompleted = false;
    bool mergeTutorialCompleted = false;
    engine::RoutineHandle tutorialCo;
    engine::Camera* cam = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;

    void OnMatchStateChanged(MatchState oldState, MatchState newState);
    void OnMerge();
    void ShowTutorial(engine::Routine cor, const std::string& text);
    void HideTutorial();

    // The first two groups of one card and level, in the unit list's order; false when no two
    // groups could merge.
    bool MergiableUnits(engine::Ref<UnitGroup>& first, engine::Ref<UnitGroup>& second) const;

    engine::Routine NoUnitsTutorial();
    engine::Routine MergeTutorial(engine::Ref<UnitGroup> unit1, engine::Ref<UnitGroup> unit2);

private:
    bool HasUnitGroups() const;
    glm::vec2 ScreenPoint(glm::vec3 world) const;

    engine::Subscription matchStateChanged_;
    engine::Subscription merged_;
};

}  // namespace game
