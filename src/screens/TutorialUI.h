#pragma once
// TutorialUI: the label in which the match tutorial writes its instructions ("Drag units!",
// "Merge units!"), and the point where its pointer hand starts a drag when no unit is placed.
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace game {

class TutorialUI : public engine::Component {
public:
    static TutorialUI* instance;

    engine::Text* textComp = nullptr;
    engine::Transform* noUnitsFrom = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // Handler of the tutorial's text change.
    void OnTutorialTextChange(std::string text);
};

}  // namespace game
