#pragma once
// ObjectPool<T>: a store of inactive items handed out and taken back instead of being made and
// destroyed each time. The pool knows nothing of what an item is; four callbacks make one, and
// react to it being handed out, taken back and thrown away.
//
//   Get      takes the item returned last (last in, first out), or makes a new one when none is
//            held; then calls onGet with it.
//   Release  calls onRelease; keeps the item when fewer than maxSize are held, else calls
//            onDestroy with it.
//
// T is a small handle (a pointer, a Ref). With collectionCheck, releasing an item the pool
// already holds is a bug and asserts.
#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

template <class T>
class ObjectPool {
public:
    using Create = std::function<T()>;
    using Notify = std::function<void(T&)>;

    ObjectPool(Create create, Notify onGet, Notify onRelease, Notify onDestroy,
               bool collectionCheck = true, int defaultCapacity = 10, int maxSize = 10000)
        : create_(std::move(create)),
          onGet_(std::move(onGet)),
          onRelease_(std::move(onRelease)),
          onDestroy_(std::move(onDestroy)),
          collectionCheck_(collectionCheck),
          maxSize_(maxSize) {
        BF_ASSERT(maxSize > 0, "an object pool must be able to hold at least one item");
        inactive_.reserve(static_cast<std::size_t>(std::max(defaultCapacity, 0)));
    }

    T Get() {
        T item;
        if (inactive_.empty()) {
            item = create_();
            ++countAll_;
        } else {
            item = std::move(inactive_.back());
            inactive_.pop_back();
        }
        if (onGet_) onGet_(item);
        return item;
    }

    void Release(T item) {
        if (collectionCheck_)
            BF_ASSERT(std::find(inactive_.begin(), inactive_.end(), item) == inactive_.end(),
                      "the item was already released to the pool");
        if (onRelease_) onRelease_(item);
        if (static_cast<int>(inactive_.size()) < maxSize_) {
            inactive_.push_back(std::move(item));
        } else {
            --countAll_;
            if (onDestroy_) onDestroy_(item);
        }
    }

    // Items made and not thrown away (handed out or held).
    int CountAll() const { return countAll_; }
    int CountInactive() const { return static_cast<int>(inactive_.size()); }
    int CountActive() const { return countAll_ - CountInactive(); }

    // Throws away every held item.
    void Clear() {
        for (T& item : inactive_) {
            --countAll_;
            if (onDestroy_) onDestroy_(item);
        }
        inactive_.clear();
    }

private:
    Create create_;
    Notify onGet_;
    Notify onRelease_;
    Notify onDestroy_;
    bool collectionCheck_;
    int maxSize_;
    int countAll_ = 0;
    std::vector<T> inactive_;
};

}  // namespace engine
