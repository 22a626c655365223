/*
 * Checks which items the pool hands out, keeps and throws away by logging every callback it makes.
 * The pool stores bare pointers while the fixture owns the items, so an item can still be looked
 * at after the pool has destroyed it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ObjectPool.h"

using namespace engine;

namespace {

struct Item {
    int id;
};

class ObjectPoolTest : public ::testing::Test {
protected:
    // The callbacks capture the fixture, which must outlive the pool. An id is the number of items
    // made before it, so the first is 0; the destroy callback merely logs and frees nothing.
    ObjectPool<Item*> MakePool(int maxSize) {
        return ObjectPool<Item*>(
            [this] {
                items.push_back(std::make_unique<Item>(Item{static_cast<int>(items.size())}));
                log.push_back("create " + std::to_string(items.back()->id));
                return items.back().get();
            },
            [this](Item*& i) { log.push_back("get " + std::to_string(i->id)); },
            [this](Item*& i) { log.push_back("release " + std::to_string(i->id)); },
            [this](Item*& i) { log.push_back("destroy " + std::to_string(i->id)); }, true, 4,
            maxSize);
    }
    std::vector<std::unique_ptr<Item>> items;
    std::vector<std::string> log;
};

// Three items are made and two kept: c gets its release callback, then its destroy callback, and
// CountAll drops from 3 to 2. The next Get returns b, the last one kept.
TEST_F(ObjectPoolTest, LastInFirstOutWithinItsMaximum) {
    ObjectPool<Item*> pool = MakePool(2);
    Item* a = pool.Get();
    Item* b = pool.Get();
    Item* c = pool.Get();
    pool.Release(a);
    pool.Release(b);
    pool.Release(c);  // two already held: thrown away
    EXPECT_EQ(pool.CountInactive(), 2);
    EXPECT_EQ(pool.CountAll(), 2);
    EXPECT_EQ(pool.Get(), b);
    EXPECT_EQ(log, (std::vector<std::string>{"create 0", "get 0", "create 1", "get 1", "create 2",
                                             "get 2", "release 0", "release 1", "release 2",
                                             "destroy 2", "get 1"}));
    pool.Clear();
    EXPECT_EQ(pool.CountInactive(), 0);
    // After b went out again, item 0 was the one left for Clear to destroy.
    EXPECT_EQ(log.back(), "destroy 0");
}

TEST_F(ObjectPoolTest, ReleasingAHeldItemAsserts) {
    ObjectPool<Item*> pool = MakePool(5);
    Item* a = pool.Get();
    pool.Release(a);
    EXPECT_DEATH(pool.Release(a), "already released");
}

}  // namespace
