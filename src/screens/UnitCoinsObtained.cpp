/*
 * Places the label once from the unit's world position and leaves the rest to tweens, so it does
 * not follow the unit or the camera afterwards. Setup does not switch the object on itself.
 */
#include "screens/UnitCoinsObtained.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace game {

void UnitCoinsObtained::Setup(int coinsAmount, glm::vec3 unitPos, const engine::Camera& cam) {
    if (coinsText) coinsText->SetText("+" + std::to_string(coinsAmount));
    // Screen y runs down: "up" is a smaller y.
    const glm::vec3 screen = cam.WorldToScreenPoint(unitPos);
    transform().SetPosition({screen.x, screen.y - StartHeight, 0});
    // A unit at screen y 400 has its label start at 350 and rise to 300.
    engine::Tweens::MoveY(transform(), screen.y - StartHeight - Rise, RiseTime);
    if (canvasGroup) {
        engine::CanvasGroup* group = canvasGroup;
        // A reused label ended its last fade at 0 and would otherwise stay invisible.
        group->alpha = 1;
        engine::Tweens::To([group] { return group->alpha; }, [group](float a) { group->alpha = a; },
                           0.0f, FadeTime, &gameObject())
            .SetDelay(FadeDelay)
            .OnComplete([this] { gameObject().SetActive(false); });
    } else {
        // The delay adds up to RiseTime, so the label goes just as its rise ends.
        engine::Destroy(&gameObject(), FadeDelay + FadeTime);
    }
}

}  // namespace game
