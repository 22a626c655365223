#include "designdata/GameDesign.h"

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
    // Only a full engine reset destroys the surviving component; its record may go with it, so
    // nothing may read it any more, and the next scene publishes its own.
    if (instance_ != this) return;
    instance_ = nullptr;
    config = nullptr;
}

}  // namespace game
