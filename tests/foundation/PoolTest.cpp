/*
 * Runs pool assets through their life in a scene: prefilling, handing out, taking back, refusing
 * and rebuilding. A test makes a PoolData with Asset, passes it to StartScene, where a PoolManager
 * creates the pool, and then calls Get and Release on the asset. The asset holds the live pool
 * while the copies belong to the scene, so several tests check what is left when the scene's
 * objects go.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "foundation/PoolData.h"
#include "foundation/PoolManager.h"

using namespace engine;
using game::PoolComponent;
using game::PoolData;
using game::PoolManager;

namespace {

// Counts its callbacks, so tests can tell how often a copy really went out and came back.
class Shot : public PoolComponent {
public:
    int gets = 0;
    int releases = 0;
    void OnGetFromPool() override { ++gets; }
    void OnReleasedFromPool() override { ++releases; }
};
class Burst : public PoolComponent {
public:
    void OnGetFromPool() override {}
    void OnReleasedFromPool() override {}
};
class HeavyShot : public Shot {};

template <class T>
ObjectTemplate TemplateOf(const char* name) {
    // The lambda keeps the pointer and not the text, so `name` must outlive the template; the
    // string literals passed here do.
    return ObjectTemplate(name, [name] {
        GameObject* root = GameObject::Create(name);
        root->AddComponent<T>();
        return root;
    });
}

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override { FrameLoop::Reset(); }
    void TearDown() override { FrameLoop::Reset(); }

    // Pool assets outlive scenes, as authored content does.
    template <class T>
    PoolData& Asset(const char* name, int startingAmount, int maxAmout = 10000) {
        PoolData& data = assets.emplace_back();
        data.SetTemplate<T>(TemplateOf<T>(name));
        data.startingAmount = startingAmount;
        data.maxAmout = maxAmout;
        return data;
    }
    // A deque keeps references to its elements valid when more are appended, which a vector would
    // not. Tests hold the reference from Asset while adding further assets, and copies point back
    // to their asset through `data`.
    std::deque<PoolData> assets;

    PoolManager& StartScene(std::vector<PoolData*> pools) {
        PoolManager* manager = nullptr;
        // The list is assigned after AddComponent, so the pools must be built later than that;
        // Construct has done it by the time it returns, and callers can use Get at once.
        SceneManager::ActiveScene().Construct([&] {
            manager = &GameObject::Create("pools")->AddComponent<PoolManager>();
            manager->poolDatas = std::move(pools);
        });
        return *manager;
    }
    static std::vector<std::string> ChildNames(const Transform& holder, bool activeOnly) {
        std::vector<std::string> names;
        for (Transform* child : holder.Children())
            if (!activeOnly || child->gameObject().ActiveSelf())
                names.push_back(child->gameObject().Name());
        return names;
    }
};

TEST_F(PoolTest, PrefillParksCopiesAndHandsOutTheLastOneFirst) {
    struct Case {
        int starting;
        int max;
        std::vector<std::string> parked;  // after creation
        std::string firstGet;
    };
    const Case cases[] = {
        {0, 10, {}, "Shot 0"},
        {3, 10, {"Shot 0", "Shot 1", "Shot 2"}, "Shot 2"},
        {3, 2, {"Shot 0", "Shot 1"}, "Shot 1"},  // the third copy released is destroyed
    };
    for (const Case& c : cases) {
        // Packs both inputs into one label: 3 starting copies with a maximum of 2 reads 302.
        SCOPED_TRACE(c.starting * 100 + c.max);
        FrameLoop::Reset();
        PoolData& data = Asset<Shot>("Shot", c.starting, c.max);
        PoolManager& manager = StartScene({&data});
        ASSERT_EQ(manager.transform().ChildCount(), 1u);
        Transform& holder = *manager.transform().GetChild(0);
        EXPECT_EQ(holder.gameObject().Name(), "Shot");
        FrameLoop::StepFixed();  // the surplus copy is destroyed at the end of the frame
        EXPECT_EQ(ChildNames(holder, false), c.parked);
        EXPECT_TRUE(ChildNames(holder, true).empty());
        Shot* shot = data.Get<Shot>();
        EXPECT_EQ(shot->gameObject().Name(), c.firstGet);
        EXPECT_TRUE(shot->gameObject().ActiveSelf());
        EXPECT_EQ(shot->data, &data);
        // Prefilling gets and releases each copy once, so a parked copy is on its second get here.
        // With nothing prefilled, the copy is made for this call and has seen one.
        EXPECT_EQ(shot->gets, c.starting > 0 ? 2 : 1);
    }
}

TEST_F(PoolTest, ReleasingTwiceParksOnce) {
    PoolData& data = Asset<Shot>("Shot", 0);
    StartScene({&data});
    Shot* a = data.Get<Shot>();
    a->Release();
    a->Release();  // already parked: ignored (no assert from the pool's double-release check)
    EXPECT_EQ(a->releases, 1);
    EXPECT_EQ(data.pool->CountInactive(), 1);
    // The parked copy is reused before a new one is made.
    EXPECT_EQ(data.Get<Shot>(), a);
    EXPECT_NE(data.Get<Shot>(), a);  // the pool was empty again: a new copy
    // `index` numbers the copies made, not the calls to Get: three gets have made only two copies.
    EXPECT_EQ(data.index, 2);

    // A disabled component is not taken back either.
    a->SetEnabled(false);
    // The copy is out of the pool at this point, so a count of 0 means this release was ignored,
    // not that it was parked twice.
    data.Release(a);
    EXPECT_EQ(data.pool->CountInactive(), 0);
}

TEST_F(PoolTest, ErrorsForAnUncreatedPoolAndAWrongClass) {
    PoolData& data = Asset<Burst>("Burst", 1);
    try {
        // No manager has created the pool yet; the asset alone cannot hand out anything.
        data.Get();
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Pool not initialized via PoolManager");
    }
    StartScene({&data});
    // Counted after the prefill, so a refused Get that had already built a copy would show up as
    // an extra object.
    const std::size_t objects = SceneManager::ActiveScene().ObjectCount();
    struct Case {
        std::function<void()> get;
        const char* message;
    };
    // Burst derives from PoolComponent, so the second row is refused although the cast would
    // succeed: the requested class is compared exactly.
    const Case cases[] = {
        {[&] { data.Get<Shot>(); }, "Cannot get object of type Shot for a pool of type Burst"},
        {[&] { data.Get<PoolComponent>(); },
         "Cannot get object of type PoolComponent for a pool of type Burst"},
    };
    for (const Case& c : cases) {
        try {
            c.get();
            FAIL() << c.message;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(data.pool->CountInactive(), 1);  // nothing was taken
    EXPECT_EQ(SceneManager::ActiveScene().ObjectCount(), objects);

    // The exact class only: a pool of a derived class refuses its base.
    PoolData& heavy = Asset<HeavyShot>("Heavy", 0);
    StartScene({&heavy});
    EXPECT_THROW(heavy.Get<Shot>(), Error);
    EXPECT_NE(heavy.Get<HeavyShot>(), nullptr);
}

TEST_F(PoolTest, BadAssetIsOneClearError) {
    // The error comes out of StartScene itself, while the pools are being built, and not from a
    // later Get.
    PoolData& data = Asset<Shot>("Shot", 50, 0);
    try {
        StartScene({&data});
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Pool of Shot: maxAmout must be at least 1, not 0");
    }
}

TEST_F(PoolTest, NextSceneBuildsFreshPoolsAndNamesFromZero) {
    PoolData& data = Asset<Shot>("Shot", 2);
    // The builder runs at each load and refers to the same asset, so state from the previous scene
    // would carry over unless creating the pool resets it.
    SceneManager::RegisterScene(
        0, [&] { GameObject::Create("pools")->AddComponent<PoolManager>().poolDatas = {&data}; });
    SceneManager::LoadSceneNow(0);
    data.Get<Shot>();
    data.Get<Shot>();
    data.Get<Shot>();
    // Two copies come from the prefill and the third is made on demand.
    EXPECT_EQ(data.index, 3);
    SceneManager::LoadScene(0);
    FrameLoop::StepFixed();
    // The count restarts and the prefill makes "Shot 0" and "Shot 1" again; the last one parked
    // goes out first.
    EXPECT_EQ(data.index, 2);
    Shot* shot = data.Get<Shot>();
    EXPECT_EQ(shot->gameObject().Name(), "Shot 1");
    // Only the new scene's two copies count; the three of the old scene are forgotten.
    EXPECT_EQ(data.pool->CountAll(), 2);
}

TEST_F(PoolTest, PoolOfADeadSceneRefusesInsteadOfHandingOutDeadCopies) {
    PoolData& data = Asset<Shot>("Shot", 2);
    PoolManager& manager = StartScene({&data});
    Destroy(&manager.gameObject());
    // Destruction is carried out by the frame, so the step is needed before the pool's objects are
    // really gone.
    FrameLoop::StepFixed();
    EXPECT_THROW(data.Get(), Error);
}

TEST_F(PoolTest, ParkedCopyDestroyedFromOutsideIsSkipped) {
    PoolData& data = Asset<Shot>("Shot", 2);
    StartScene({&data});
    Transform& holder = *SceneManager::ActiveScene().Find("pools")->transform().GetChild(0);
    // Child 1 was parked last and is therefore on top; Get has to pass over the dead entry and
    // return the one below.
    Destroy(&holder.GetChild(1)->gameObject());  // "Shot 1", the next to be handed out
    FrameLoop::StepFixed();
    EXPECT_EQ(data.Get<Shot>()->gameObject().Name(), "Shot 0");
}

}  // namespace
