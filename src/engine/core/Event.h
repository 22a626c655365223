#pragma once
// Event<Owner, Args...>: declared by its owner and raised by the owner alone: Raise is private
// and Owner is the one friend, so what everyone else sees is a connect-only view. Listeners
// connect from outside and keep the returned Subscription. Dropping the Subscription
// disconnects, so a component that holds its subscriptions as members is never called after it
// is gone.
//
//   class Grid : public Component {
//   public:
//       inline static engine::Event<Grid> OnGridUpdated;  // Grid raises, anyone subscribes
//   };
//
// Listeners are called in subscription order. A listener may subscribe or unsubscribe anyone
// (itself included) while the event is being raised: removed listeners are skipped, listeners
// added during a raise are first called on the next raise. An Event may die before its
// subscriptions (static events at exit); they then disconnect nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct EventCore {
    virtual ~EventCore() = default;
    virtual void Remove(std::uint64_t id) = 0;
};
}  // namespace detail

class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventCore> core, std::uint64_t id)
        : core_(std::move(core)), id_(id) {}
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Unsubscribe();
            core_ = std::move(other.core_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Unsubscribe(); }

    void Unsubscribe() {
        if (auto core = core_.lock()) core->Remove(id_);
        core_.reset();
        id_ = 0;
    }
    bool Connected() const { return id_ != 0 && !core_.expired(); }

private:
    std::weak_ptr<detail::EventCore> core_;
    std::uint64_t id_ = 0;
};

template <class Owner, class... Args>
class Event {
    friend Owner;

public:
    using Listener = std::function<void(Args...)>;

    Event() : core_(std::make_shared<Core>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Subscription Subscribe(Listener listener) {
        const std::uint64_t id = ++core_->nextId;
        core_->entries.push_back({id, std::move(listener)});
        return Subscription(core_, id);
    }

    // Room for `listeners` subscriptions at once, so that subscribing in play does not allocate.
    void Reserve(std::size_t listeners) { core_->entries.reserve(listeners); }

    std::size_t ListenerCount() const {
        std::size_t n = 0;
        for (const auto& e : core_->entries) n += e.id != 0;
        return n;
    }

private:
    void Raise(Args... args) {
        // Keep the core alive in case a listener destroys the event's owner.
        std::shared_ptr<Core> core = core_;
        ++core->raising;
        const std::size_t count = core->entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (core->entries[i].id == 0) continue;
            // Copy: the listener may unsubscribe itself, which must not destroy the callable
            // while it runs.
            Listener listener = core->entries[i].listener;
            listener(args...);
        }
        if (--core->raising == 0 && core->removedDuringRaise) core->Compact();
    }

    struct Entry {
        std::uint64_t id;
        Listener listener;
    };
    struct Core : detail::EventCore {
        std::vector<Entry> entries;
        std::uint64_t nextId = 0;
        int raising = 0;
        bool removedDuringRaise = false;
        void Remove(std::uint64_t id) override {
            for (auto& e : entries) {
                if (e.id != id) continue;
                if (raising > 0) {
                    e.id = 0;
                    removedDuringRaise = true;
                } else {
                    e.id = 0;
                    Compact();
                }
                return;
            }
        }
        void Compact() {
            std::erase_if(entries, [](const Entry& e) { return e.id == 0; });
            removedDuringRaise = false;
        }
    };
    std::shared_ptr<Core> core_;
};

}  // namespace engine
