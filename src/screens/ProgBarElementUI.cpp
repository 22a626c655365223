/*
 * Compares the dot's level with the saved one and sets scale and markers to match: with 3 saved, 2
 * is filled, 3 enlarged and 4 plain.
 */
#include "screens/ProgBarElementUI.h"

#include "engine/core/GameObject.h"

namespace game {

void ProgBarElementUI::SetFill(int currentMission, int missionSavedIndex) {
    const bool won = currentMission < missionSavedIndex;
    const bool current = currentMission == missionSavedIndex;
    transform().SetLocalScale(glm::vec3(current ? CurrentScale : 1.0f));
    if (fill) fill->SetActive(won);
    if (fillCurrent) fillCurrent->SetActive(current);
}

}  // namespace game
