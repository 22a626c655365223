/*
 * Drives objects through whole frames with FrameLoop::StepFixed and compares the exact order of
 * their lifecycle callbacks with an expected list. Probe components append "name.Callback" to one
 * shared log, so the order across objects can be read straight from the vector. Tests clear that
 * log after their setup, so that the next comparison covers one phase alone. The frame loop is
 * reached through static calls, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Shared by every component of the file and emptied in SetUp; a test that reads it after a setup
// phase clears it again first.
std::vector<std::string> calls;

// Logs each callback under the name it was given, so that two probes in one test can be told
// apart.
class Probe : public Component {
public:
    explicit Probe(std::string name) : name_(std::move(name)) {}
    void Awake() override { calls.push_back(name_ + ".Awake"); }
    void OnEnable() override { calls.push_back(name_ + ".OnEnable"); }
    void Start() override { calls.push_back(name_ + ".Start"); }
    void Update() override { calls.push_back(name_ + ".Update"); }
    void OnDisable() override { calls.push_back(name_ + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(name_ + ".OnDestroy"); }

private:
    std::string name_;
};

// Overrides no callback, which is what keeps it out of the update schedule.
class Quiet : public Component {};

class CoreTest : public ::testing::Test {
protected:
    // The reset comes first, so that callbacks it may cause are wiped from the log before the test
    // begins.
    void SetUp() override {
        FrameLoop::Reset();
        calls.clear();
    }
    void TearDown() override { FrameLoop::Reset(); }
};

TEST_F(CoreTest, InstantiateWakesWholeHierarchyAfterBuilding) {
    ObjectTemplate t("Pair", [] {
        GameObject* root = GameObject::Create("root");
        root->AddComponent<Probe>("a");
        GameObject* child = GameObject::Create("child", &root->transform());
        child->AddComponent<Probe>("b");
        // Logged inside the factory: had AddComponent woken the probes at once, the Awake entries
        // would stand before "built".
        calls.push_back("built");
        return root;
    });
    Instantiate(t);
    EXPECT_EQ(calls, (std::vector<std::string>{"built", "a.Awake", "a.OnEnable", "b.Awake",
                                               "b.OnEnable"}));
    calls.clear();
    FrameLoop::StepFixed();
    // Both Start calls come before the first Update, so an Update can count on its neighbours
    // having started.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update"}));
}

TEST_F(CoreTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    class Spawner : public Component {
    public:
        void Update() override {
            // Without this flag the second frame would spawn another object and add its Awake and
            // OnEnable to the log.
            if (done) return;
            done = true;
            GameObject::Create("late")->AddComponent<Probe>("late");
        }
        bool done = false;
    };
    GameObject::Create("spawner")->AddComponent<Spawner>();
    FrameLoop::StepFixed();
    // Outside a template the new component wakes inside AddComponent, in the middle of the frame;
    // its Start and first Update wait for the next one.
    EXPECT_EQ(calls, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    calls.clear();
    FrameLoop::StepFixed();
    EXPECT_EQ(calls, (std::vector<std::string>{"late.Start", "late.Update"}));
}

TEST_F(CoreTest, DestroyIsDeferredAndRefsReadNullAfter) {
    GameObject* go = GameObject::Create("doomed");
    Probe& p = go->AddComponent<Probe>("p");
    Ref<Probe> ref(&p);
    Ref<GameObject> goRef(go);
    FrameLoop::StepFixed();
    calls.clear();
    // The object is marked here and goes at the end of the next step: it still gets that frame's
    // Update, then OnDisable and OnDestroy, and the refs read null from then on.
    Destroy(go);
    Destroy(go);  // twice is harmless
    EXPECT_TRUE(ref);
    FrameLoop::StepFixed();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(goRef);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.Update", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(CoreTest, DeactivatedDuringStartSkipsUpdateAndLaterResumes) {
    class SelfDisabler : public Component {
    public:
        void Start() override { gameObject().SetActive(false); }
    };
    GameObject* go = GameObject::Create("o");
    // Added before the probe so that its Start runs first and hides the object while the probe has
    // not started yet.
    go->AddComponent<SelfDisabler>();
    go->AddComponent<Probe>("p");
    calls.clear();
    FrameLoop::StepFixed();
    EXPECT_EQ(calls, (std::vector<std::string>{"p.OnDisable"}));
    calls.clear();
    go->SetActive(true);
    FrameLoop::StepFixed();
    // The probe's Start was put off, not lost. SelfDisabler does not start a second time, or it
    // would hide the object again and the probe would log another OnDisable.
    EXPECT_EQ(calls, (std::vector<std::string>{"p.OnEnable", "p.Start", "p.Update"}));
}

TEST_F(CoreTest, InactiveChildWakesOnFirstActivation) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", &parent->transform());
    // Deactivated before the component is added, so that AddComponent finds an inactive object and
    // puts off Awake.
    child->SetActive(false);
    child->AddComponent<Probe>("c");
    EXPECT_TRUE(calls.empty());
    parent->SetActive(false);
    child->SetActive(true);
    EXPECT_TRUE(calls.empty());  // still inactive through its parent
    // Now both the child's own flag and its parent's are on, and the delayed Awake runs just
    // before OnEnable.
    parent->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
}

// The frame calls Update and LateUpdate exactly while the component is started, enabled and
// active in the hierarchy, whichever switch changed last.
TEST_F(CoreTest, UpdatesFollowEverySwitch) {
    class Both : public Component {
    public:
        void Update() override { calls.push_back("Update"); }
        void LateUpdate() override { calls.push_back("LateUpdate"); }
    };
    GameObject* parent = GameObject::Create("parent");
    GameObject* go = GameObject::Create("o", &parent->transform());
    Both& c = go->AddComponent<Both>();
    struct Step {
        const char* what;
        std::function<void()> change;
        bool called;
    };
    // The rows build on each other: each flips one switch on the state the row before it left.
    // After "enabled in a hidden object", for example, the component is enabled but its object is
    // still hidden, so nothing is called until the next row shows it.
    const Step steps[] = {
        {"started", [] {}, true},
        {"disabled", [&] { c.SetEnabled(false); }, false},
        {"object hidden while disabled", [&] { go->SetActive(false); }, false},
        {"enabled in a hidden object", [&] { c.SetEnabled(true); }, false},
        {"object shown", [&] { go->SetActive(true); }, true},
        {"parent hidden", [&] { parent->SetActive(false); }, false},
        {"parent shown", [&] { parent->SetActive(true); }, true},
    };
    const std::vector<std::string> both{"Update", "LateUpdate"};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        calls.clear();
        FrameLoop::StepFixed();
        EXPECT_EQ(calls, s.called ? both : std::vector<std::string>{});
    }
}

TEST_F(CoreTest, OnlyComponentsWithUpdateAreScheduled) {
    Scene& scene = SceneManager::ActiveScene();
    // Counts are compared with this starting value, so the test does not depend on what the scene
    // schedules by itself.
    const std::size_t before = scene.ScheduledUpdateCount();
    GameObject* quiet = GameObject::Create("quiet");
    quiet->AddComponent<Quiet>();
    FrameLoop::StepFixed();
    EXPECT_EQ(scene.ScheduledUpdateCount(), before) << "a component without Update is not visited";
    GameObject* probe = GameObject::Create("probe");
    probe->AddComponent<Probe>("p");
    FrameLoop::StepFixed();
    EXPECT_EQ(scene.ScheduledUpdateCount(), before + 1);
    Destroy(probe);
    // Destroy takes effect within this step, and the schedule entry goes with the object.
    FrameLoop::StepFixed();
    EXPECT_EQ(scene.ScheduledUpdateCount(), before);
}

TEST_F(CoreTest, SceneReloadKeepsPersistentObjects) {
    int builds = 0;
    SceneManager::RegisterScene(0, [&] {
        ++builds;
        GameObject::Create("level");
    });
    SceneManager::LoadSceneNow(0);
    // Created after the first load and marked persistent, so the second load has something to
    // spare.
    GameObject* keeper = GameObject::Create("keeper");
    keeper->SetDontDestroyOnLoad();
    Ref<GameObject> level(SceneManager::ActiveScene().Find("level"));
    // Unlike LoadSceneNow, this only requests the load: the old level is still there on the next
    // line and is replaced during the following step.
    SceneManager::LoadScene(0);
    EXPECT_TRUE(level);
    FrameLoop::StepFixed();
    // The ref follows the old object, not its name, so it reads null although the rebuilt scene
    // holds a new "level".
    EXPECT_FALSE(level);
    EXPECT_EQ(builds, 2);
    EXPECT_NE(SceneManager::ActiveScene().Find("keeper"), nullptr);
    EXPECT_NE(SceneManager::ActiveScene().Find("level"), nullptr);
}

}  // namespace
