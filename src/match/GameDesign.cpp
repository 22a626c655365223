#include "match/GameDesign.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace game {

void GameDesign::Awake() {
    if (instance_ && instance_ != this) {
        engine::Destroy(&gameObject());
        return;
    }
    transform().SetParent(nullptr, true);
    gameObject().SetDontDestroyOnLoad();
    instance_ = this;
    config = gameDesignSo;
}

void GameDesign::OnDestroy() {
    // Only a full engine reset destroys the surviving component; the next scene then publishes
    // its own record.
    if (instance_ == this) instance_ = nullptr;
}

}  // namespace game
