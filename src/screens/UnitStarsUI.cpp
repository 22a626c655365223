#include "screens/UnitStarsUI.h"

#include "designdata/GameDesignSO.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "placement/UnitGroup.h"

namespace game {

void UnitStarsUI::Awake() {
    gameObject().SetActive(false);
    unit = GetComponentInParent<UnitGroup>(true);
    if (!unit) return;
    beginDrag_ = unit->OnBeginDrag.Subscribe([this] { gameObject().SetActive(true); });
    endDrag_ = unit->OnEndDrag.Subscribe([this] { gameObject().SetActive(false); });
    mergeEnter_ =
        unit->onTryMergeEnter.Subscribe([this](bool dragged) { OnTryMergeEnter(dragged); });
    mergeExit_ = unit->onTryMergeExit.Subscribe([this](bool dragged) { OnTryMergeExit(dragged); });
}

void UnitStarsUI::Start() {
    if (!unit) return;
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (stars[i]) stars[i]->SetActive(static_cast<int>(i) <= unit->Level());
    if (nameText && unit->Data()) nameText->SetText(unit->Data()->unitName);
    if (levelUpImage) levelUpImage->SetColor({1, 1, 1, 0});
}

void UnitStarsUI::OnDestroy() {
    beginDrag_.Unsubscribe();
    endDrag_.Unsubscribe();
    mergeEnter_.Unsubscribe();
    mergeExit_.Unsubscribe();
}

engine::GameObject* UnitStarsUI::NextStar() const {
    const auto next = static_cast<std::size_t>(unit->Level() + 1);
    return next < stars.size() ? stars[next] : nullptr;
}

void UnitStarsUI::FadeLevelUp(float alpha) {
    if (!levelUpImage) return;
    engine::Image* image = levelUpImage;
    engine::Tweens::To([image] { return image->alpha(); }, [image](float a) { image->SetAlpha(a); },
                       alpha, HintTime, &image->gameObject());
}

void UnitStarsUI::OnTryMergeEnter(bool draggedUnit) {
    if (!draggedUnit || !unit) return;
    if (engine::GameObject* star = NextStar()) {
        star->SetActive(true);
        star->transform().SetLocalScale(glm::vec3(0));
        anim = engine::Tweens::Scale(star->transform(), PulseScale, PulseTime)
                   .SetLoops(-1, engine::LoopType::Yoyo);
    }
    engine::Tweens::Scale(transform(), PanelScale, HintTime);
    FadeLevelUp(1);
}

void UnitStarsUI::OnTryMergeExit(bool draggedUnit) {
    if (!draggedUnit || !unit) return;
    if (engine::GameObject* star = NextStar()) star->SetActive(false);
    anim.Kill();
    engine::Tweens::Scale(transform(), 1, HintTime);
    FadeLevelUp(0);
}

}  // namespace game
