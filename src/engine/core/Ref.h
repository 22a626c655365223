#pragma once
// Object is the base of everything that lives in a scene (game objects and components) and can be
// pointed at weakly. Ref<T> is that weak pointer: it reads as null once the object is destroyed,
// so a destroyed object counts as none everywhere. An object kept aside for reuse can be hidden:
// while it is, every Ref to it reads as null, as if it were destroyed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

namespace detail {
struct Liveness {
    bool alive = true;
    bool hidden = false;
};
}  // namespace detail

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Shared flag that flips to dead when this object is destroyed. Made with the object, so
    // the first Ref taken in play (a hit's tween, a contact) allocates nothing.
    const std::shared_ptr<detail::Liveness>& LivenessToken() const { return liveness_; }
    // While hidden, every Ref to the object reads as null.
    void SetHidden(bool hidden) {
        liveness_->hidden = hidden;
        ++livenessChanges_;
    }
    // Grows whenever an object is destroyed, hidden or shown: while it stands still, every Ref
    // that read as an object still does (a holder of many Refs checks them only when it moved).
    static std::uint64_t LivenessChanges() { return livenessChanges_; }

    // Objects alive in the process (every scene's game objects and components): flat across
    // scene loads and levels played, or something outlives what it belongs to.
    static std::size_t LiveCount() { return liveCount_; }

private:
    std::shared_ptr<detail::Liveness> liveness_;
    static inline std::uint64_t livenessChanges_ = 0;
    static inline std::size_t liveCount_ = 0;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object) token_ = static_cast<const Object*>(object)->LivenessToken();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return token_ && token_->alive && !token_->hidden ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::Liveness> token_;
};

}  // namespace engine
