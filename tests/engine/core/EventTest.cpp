#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

using namespace engine;

namespace {

// Events are raised by their owner alone; the tests raise through one.
template <class... Args>
struct Owner {
    Event<Owner, Args...> event;
    void Raise(Args... args) { event.Raise(args...); }
};

TEST(EventTest, ListenersRunInSubscriptionOrderUntilDropped) {
    Owner<int> owner;
    auto& event = owner.event;
    std::vector<std::string> calls;
    Subscription a = event.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    Subscription b = event.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    {
        Subscription c = event.Subscribe([&](int v) { calls.push_back("c" + std::to_string(v)); });
        owner.Raise(1);
    }
    owner.Raise(2);
    a.Unsubscribe();
    owner.Raise(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "c1", "a2", "b2", "b3"}));
    EXPECT_EQ(event.ListenerCount(), 1u);
}

TEST(EventTest, ChangesDuringARaise) {
    // Who unsubscribes whom during the raise, and who is called in that raise and the next.
    struct Case {
        const char* name;
        int firstDrops;  // -1: nobody; else index of the subscription the first listener drops
        bool firstAdds;  // the first listener subscribes a new one
        std::vector<int> firstRaise;
        std::vector<int> secondRaise;
    };
    const Case cases[] = {
        {"drops itself", 0, false, {0, 1, 2}, {1, 2}},
        {"drops a later one", 2, false, {0, 1}, {0, 1}},
        {"adds one", -1, true, {0, 1, 2}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owner<> owner;
        auto& event = owner.event;
        std::vector<int> calls;
        Subscription subs[4];
        bool added = false;
        subs[0] = event.Subscribe([&] {
            calls.push_back(0);
            if (c.firstDrops >= 0) subs[c.firstDrops].Unsubscribe();
            if (c.firstAdds && !added) {
                added = true;
                subs[3] = event.Subscribe([&] { calls.push_back(3); });
            }
        });
        subs[1] = event.Subscribe([&] { calls.push_back(1); });
        subs[2] = event.Subscribe([&] { calls.push_back(2); });
        owner.Raise();
        EXPECT_EQ(calls, c.firstRaise);
        calls.clear();
        owner.Raise();
        EXPECT_EQ(calls, c.secondRaise);
    }
}

TEST(EventTest, NestedRaiseAndOwnerDyingDuringARaiseAreSafe) {
    auto owner = std::make_unique<Owner<>>();
    int depth = 0;
    std::vector<std::string> calls;
    Subscription again = owner->event.Subscribe([&] {
        calls.push_back("again");
        if (depth++ == 0) owner->Raise();  // raised again from inside
    });
    Subscription killer = owner->event.Subscribe([&] {
        calls.push_back(owner ? "killer" : "killer after death");
        owner.reset();
    });
    Subscription after = owner->event.Subscribe([&] { calls.push_back("after"); });
    owner->Raise();
    EXPECT_EQ(owner, nullptr);
    // The inner raise runs every listener once; the owner dies in it, and the outer raise still
    // reaches the listeners it had, from the listener after the one that raised again.
    EXPECT_EQ(calls, (std::vector<std::string>{"again", "again", "killer", "after",
                                               "killer after death", "after"}));
    // Subscriptions outliving their event disconnect nothing.
    EXPECT_FALSE(after.Connected());
    after.Unsubscribe();
}

TEST(EventTest, MovedSubscriptionKeepsItsListenerAndReplacingDropsTheOld) {
    Owner<> owner;
    auto& event = owner.event;
    int a = 0, b = 0;
    Subscription held = event.Subscribe([&] { ++a; });
    Subscription moved = std::move(held);
    EXPECT_FALSE(held.Connected());
    owner.Raise();
    moved = event.Subscribe([&] { ++b; });  // drops the listener it held
    owner.Raise();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(event.ListenerCount(), 1u);
}

}  // namespace
