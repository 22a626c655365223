/*
 * Subscribes once in Awake but reads action at each click, so action may be assigned or replaced
 * later.
 */
#include "screens/ButtonAction.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace game {

void ButtonAction::Awake() {
    if (auto* button = GetComponent<engine::Button>())
        click_ = button->onClick().Subscribe([this] {
            if (action) action();
        });
}

}  // namespace game
