#pragma once
// TutorialUI: the label in which the match tutorial writes its instructions ("Drag units!",
// "Merge units!"), and the point where its pointer hand starts a drag when no unit is placed. The
// label's panel shows only while there is a text.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace game {

class TutorialUI : public engine::Component {
public:
    static TutorialUI* instance;

    engine::Text* textComp = nullptr;
    engine::GameObject* panel = nullptr;  // may be null
    engine::Transform* noUnitsFrom = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // Handler of the tutorial's text change.
    void OnTutorialTextChange(std::string text);

private:
    engine::Subscription textChanged_;
};

}  // namespace game
