#pragma once
// GameDesign publishes the game design record as GameDesign::config, the one way every other
// component reaches it.
//
// The first GameDesign of the process keeps its object across scene reloads; the copy that a
// reloaded scene creates destroys its own object, so config keeps its first value.
// @warning Its Awake must run before any other Awake that reads config (UnitManager and every
// Damageable read config->mergeSettings there): the scene builder creates it first.
#include "designdata/GameDesignSO.h"
#include "engine/core/Component.h"

namespace game {

class GameDesign : public engine::Component {
public:
    explicit GameDesign(const GameDesignSO* design) : gameDesignSo(design) {}

    static GameDesign* Instance() { return instance_; }

    const GameDesignSO* gameDesignSo = nullptr;  // the record to publish
    inline static const GameDesignSO* config = nullptr;

    void Awake() override;
    void OnDestroy() override;

private:
    inline static GameDesign* instance_ = nullptr;
};

}  // namespace game
