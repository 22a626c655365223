/*
 * Works out what a group's star panel shows from drag events, the match state and merge events.
 * The first two end in Refresh, which derives visibility and layout afresh from dragged_ and the
 * current state. The merge handlers go past it and tween the panel, the next star and the glow on
 * top of that layout. Awake must record the stars' places before Refresh first moves them, and
 * Start lights the stars the level has earned.
 */
#include "screens/UnitStarsUI.h"

#include <algorithm>

#include "designdata/GameDesignSO.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "match/MatchManager.h"
#include "placement/UnitGroup.h"

namespace game {

void UnitStarsUI::Awake() {
    // Hidden before the group is looked up, so a panel without one simply stays hidden.
    gameObject().SetActive(false);
    unit = GetComponentInParent<UnitGroup>(true);
    if (!unit) return;
    beginDrag_ = unit->OnBeginDrag.Subscribe([this] {
        dragged_ = true;
        Refresh();
    });
    endDrag_ = unit->OnEndDrag.Subscribe([this] {
        dragged_ = false;
        Refresh();
    });
    // Read later, these places would already include a centring shift. A missing star still gets
    // an entry, which keeps the indexes of starHomes_ and stars equal.
    for (engine::GameObject* star : stars) {
        const auto* rect = star ? star->GetComponent<engine::RectTransform>() : nullptr;
        starHomes_.push_back(rect ? rect->anchoredPosition() : glm::vec2(0));
    }
    // Without starsOnGrid only dragging decides visibility, so the match state is not followed.
    if (starsOnGrid) {
        matchStateChanged_ = MatchManager::OnMatchStateChanged.Subscribe(
            [this](MatchState, MatchState) { Refresh(); });
        Refresh();
    }
    mergeEnter_ =
        unit->onTryMergeEnter.Subscribe([this](bool dragged) { OnTryMergeEnter(dragged); });
    mergeExit_ = unit->onTryMergeExit.Subscribe([this](bool dragged) { OnTryMergeExit(dragged); });
}

void UnitStarsUI::Start() {
    if (!unit) return;
    // Levels count from 0, so level 1 lights stars 0 and 1.
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (stars[i]) stars[i]->SetActive(static_cast<int>(i) <= unit->Level());
    if (nameText && unit->Data()) nameText->SetText(unit->Data()->unitName);
    if (levelUpImage) levelUpImage->SetColor({1, 1, 1, 0});
    // The centring depends on the level, so the layout is worked out again with the level as it is
    // now.
    if (starsOnGrid) Refresh();
}

void UnitStarsUI::Refresh() {
    const MatchManager* match = MatchManager::Instance;
    const bool placing = match && (match->matchState == MatchState::phasePreStart ||
                                   match->matchState == MatchState::phaseStarted);
    if (nameText) nameText->gameObject().SetActive(dragged_);
    const bool shown = dragged_ || (starsOnGrid && placing);
    gameObject().SetActive(shown);
    // A panel without starsOnGrid is never moved from its template's place, and a hidden one is
    // laid out when it is next shown.
    if (!starsOnGrid || !shown) return;
    // While dragged the stars keep their places (the merge hint pulses the next one in its own);
    // on the grid the earned ones are centred.
    const int last = std::clamp(unit->Level(), 0, static_cast<int>(starHomes_.size()) - 1);
    // Centres the span from the first star to the last earned one: homes at -40, 0 and 40 with
    // level 1 give a centre of -20, and the two earned stars land at -20 and 20.
    const float centre = starHomes_.empty() ? 0 : (starHomes_[0].x + starHomes_[last].x) * 0.5f;
    for (std::size_t i = 0; i < stars.size() && i < starHomes_.size(); ++i)
        if (auto* rect = stars[i] ? stars[i]->GetComponent<engine::RectTransform>() : nullptr)
            rect->SetAnchoredPosition(dragged_ ? starHomes_[i]
                                               : starHomes_[i] - glm::vec2(centre, 0));
    // Has to come before the scale is set, or a tween still running would write over it.
    engine::Tweens::Kill(&transform());  // a merge hint's growth or shrink
    transform().SetLocalScale(glm::vec3(dragged_ ? 1 : gridScale));
    // Each level takes gridRisePerLevel off y: an offset of 10 and a rise of 3 give 4 at level 2.
    if (auto* rect = GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition(
            dragged_ ? glm::vec2(0)
                     : gridOffset - glm::vec2(0, gridRisePerLevel * static_cast<float>(last)));
}

void UnitStarsUI::OnDestroy() {
    matchStateChanged_.Unsubscribe();
    beginDrag_.Unsubscribe();
    endDrag_.Unsubscribe();
    mergeEnter_.Unsubscribe();
    mergeExit_.Unsubscribe();
}

// The star a merge would earn: level 0 gives star 1, while level 2 with three stars gives index 3,
// past the end, and so null. The merge handlers then leave out the star and still tween panel and
// glow.
engine::GameObject* UnitStarsUI::NextStar() const {
    const auto next = static_cast<std::size_t>(unit->Level() + 1);
    return next < stars.size() ? stars[next] : nullptr;
}

void UnitStarsUI::FadeLevelUp(float alpha) {
    if (!levelUpImage) return;
    engine::Image* image = levelUpImage;
    // Starts from the image's present alpha, so leaving a merge before the glow is complete fades
    // from where it stands.
    engine::Tweens::To([image] { return image->alpha(); }, [image](float a) { image->SetAlpha(a); },
                       alpha, HintTime, &image->gameObject());
}

void UnitStarsUI::OnTryMergeEnter(bool draggedUnit) {
    if (!draggedUnit || !unit) return;
    if (engine::GameObject* star = NextStar()) {
        star->SetActive(true);
        // From nothing up to PulseScale and back takes two PulseTimes, 0.6 seconds, repeated until
        // OnTryMergeExit kills it.
        star->transform().SetLocalScale(glm::vec3(0));
        anim = engine::Tweens::Scale(star->transform(), PulseScale, PulseTime)
                   .SetLoops(-1, engine::LoopType::Yoyo);
    }
    engine::Tweens::Scale(transform(), PanelScale, HintTime);
    FadeLevelUp(1);
}

void UnitStarsUI::OnTryMergeExit(bool draggedUnit) {
    if (!draggedUnit || !unit) return;
    // The star is looked up again, not remembered, so this is the pulsing one only while the level
    // is what it was on entering.
    if (engine::GameObject* star = NextStar()) star->SetActive(false);
    anim.Kill();
    engine::Tweens::Scale(transform(), 1, HintTime);
    FadeLevelUp(0);
}

}  // namespace game
