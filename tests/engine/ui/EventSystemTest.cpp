#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace engine;

// Records every pointer event it receives, with the object under the pointer at the press.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void OnPointerDown(PointerEventData& d) override { Add("down", d); }
    void OnPointerUp(PointerEventData& d) override { Add("up", d); }
    void OnPointerClick(PointerEventData& d) override { Add("click", d); }
    void OnBeginDrag(PointerEventData& d) override { Add("begin", d); }
    void OnDrag(PointerEventData& d) override { Add("drag", d); }
    void OnEndDrag(PointerEventData& d) override { Add("end", d); }

private:
    void Add(const char* what, const PointerEventData& d) {
        const GameObject* pressed = d.pointerPressRaycast.Get();
        const GameObject* now = d.pointerCurrentRaycast.Get();
        log_->push_back(gameObject().Name() + ":" + what + " press=" +
                        (pressed ? pressed->Name() : "-") + " now=" + (now ? now->Name() : "-"));
    }
    std::vector<std::string>* log_;
};

class EventSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::Reset();
        Screen::SetSize(1080, 1920);
        canvas_ = &GameObject::Create("Canvas")->AddComponent<Canvas>();
    }
    void TearDown() override {
        FrameLoop::Reset();
        Screen::SetSize(540, 960);
    }
    GameObject* MakeBox(const char* name, glm::vec2 center, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent ? parent : &canvas_->transform());
        go->AddComponent<RectTransform>().Place({0, 0}, {0.5f, 0.5f}, center, {200, 200});
        go->AddComponent<Image>();
        return go;
    }
    void Press(glm::vec2 p) {
        Input::InjectPointerDown(p);
        FrameLoop::StepFixed();
    }
    void Move(glm::vec2 p) {
        Input::InjectPointerMove(p);
        FrameLoop::StepFixed();
    }
    void Release(glm::vec2 p) {
        Input::InjectPointerUp(p);
        FrameLoop::StepFixed();
    }
    Canvas* canvas_ = nullptr;
    std::vector<std::string> log_;
};

// A drag that starts on one element and ends over another is delivered to the first only, with
// the press-time object in the event data throughout, and is no click.
TEST_F(EventSystemTest, DragFromOneElementToAnother) {
    GameObject* a = MakeBox("A", {200, 200});
    GameObject* b = MakeBox("B", {800, 200});
    a->AddComponent<Recorder>(&log_);
    b->AddComponent<Recorder>(&log_);
    Press({200, 200});
    Move({205, 200});  // under the drag threshold
    Move({500, 200});
    Move({800, 210});
    Release({800, 210});
    const std::vector<std::string> expected = {
        "A:down press=A now=A", "A:begin press=A now=-", "A:drag press=A now=-",
        "A:drag press=A now=B", "A:up press=A now=B",    "A:end press=A now=B",
    };
    EXPECT_EQ(log_, expected);
}

// Clicks need press and release on the same element without a drag; a button's listeners run
// once per click and not when it is not interactable.
TEST_F(EventSystemTest, ClickRules) {
    GameObject* go = MakeBox("Button", {500, 500});
    Button& button = go->AddComponent<Button>();
    int clicks = 0;
    Subscription s = button.onClick().Subscribe([&] { ++clicks; });
    struct Case {
        const char* what;
        glm::vec2 press, release;
        bool interactable;
        int clicks;
    };
    const Case cases[] = {
        {"tap", {500, 500}, {500, 500}, true, 1},
        {"small wobble", {500, 500}, {505, 503}, true, 1},
        {"released outside", {500, 500}, {900, 900}, true, 0},
        {"pressed outside", {900, 900}, {500, 500}, true, 0},
        {"not interactable", {500, 500}, {500, 500}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clicks = 0;
        button.interactable = c.interactable;
        Press(c.press);
        EXPECT_EQ(button.IsPressed(), c.interactable && c.press == glm::vec2(500, 500));
        Move(c.release);
        Release(c.release);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_FALSE(button.IsPressed());
    }
}

// The top-most element takes the pointer; a canvas group that does not block raycasts lets it
// through to what is below, and a non-interactable group above disables a button inside.
TEST_F(EventSystemTest, TopMostFirstAndCanvasGroups) {
    GameObject* below = MakeBox("Below", {300, 300});
    GameObject* group = GameObject::Create("Group", &canvas_->transform());
    group->AddComponent<RectTransform>().Stretch();
    CanvasGroup& cg = group->AddComponent<CanvasGroup>();
    GameObject* inner = GameObject::Create("InnerGroup", &group->transform());
    inner->AddComponent<RectTransform>().Stretch();
    CanvasGroup& innerGroup = inner->AddComponent<CanvasGroup>();
    GameObject* above = MakeBox("Above", {350, 300}, &inner->transform());
    Button& button = above->AddComponent<Button>();

    EXPECT_EQ(EventSystem::Raycast({320, 300}), above);
    EXPECT_EQ(EventSystem::Raycast({210, 300}), below);
    std::vector<GameObject*> hits;
    EventSystem::RaycastAll({320, 300}, hits);
    EXPECT_EQ(hits, (std::vector<GameObject*>{above, below}));

    cg.blocksRaycasts = false;
    EXPECT_EQ(EventSystem::Raycast({320, 300}), below);
    cg.blocksRaycasts = true;

    cg.alpha = 0.5f;
    innerGroup.alpha = 0.5f;
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*above), 0.25f);
    EXPECT_TRUE(button.IsInteractable());
    cg.interactable = false;
    EXPECT_FALSE(button.IsInteractable());
    innerGroup.ignoreParentGroups = true;
    EXPECT_TRUE(button.IsInteractable());
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*above), 0.5f);

    // A later canvas with a higher sorting order is on top of everything in the first.
    Canvas& overlay = GameObject::Create("Overlay")->AddComponent<Canvas>();
    overlay.SetSortingOrder(10);
    GameObject* popup = GameObject::Create("Popup", &overlay.transform());
    popup->AddComponent<RectTransform>().Stretch();
    popup->AddComponent<Image>();
    EXPECT_EQ(EventSystem::Raycast({320, 300}), popup);
    popup->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(EventSystem::Raycast({320, 300}), above);

    // World-space canvases (health bars) let the pointer through, whatever their order.
    canvas_->gameObject().SetActive(false);
    overlay.SetRenderMode(Canvas::RenderMode::WorldSpace);
    popup->GetComponent<Image>()->raycastTarget = true;
    EXPECT_EQ(EventSystem::Raycast({320, 300}), nullptr);
}

// An object destroyed during a drag gets no further events, and the gesture still ends.
TEST_F(EventSystemTest, DestroyedDragTargetIsForgotten) {
    GameObject* a = MakeBox("A", {200, 200});
    a->AddComponent<Recorder>(&log_);
    Press({200, 200});
    Move({400, 200});
    ASSERT_EQ(log_.size(), 3u);
    Destroy(a);
    FrameLoop::StepFixed();  // gone at the end of this frame
    Move({450, 200});
    Release({450, 200});
    EXPECT_EQ(log_.size(), 3u);
    GameObject* b = MakeBox("B", {200, 200});
    b->AddComponent<Recorder>(&log_);
    Press({200, 200});
    Release({200, 200});
    EXPECT_EQ(log_.back(), "B:click press=B now=B");
}

}  // namespace
