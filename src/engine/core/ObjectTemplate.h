#pragma once
// An object template is a recipe: a named factory that builds a fresh hierarchy (creating
// objects with GameObject::Create, adding and wiring components) and returns its root.
// Instantiate runs the factory and then wakes the new hierarchy. No reflection, no cloning.
#include <functional>
#include <string>

namespace engine {

class GameObject;

class ObjectTemplate {
public:
    using Factory = std::function<GameObject*()>;
    ObjectTemplate() = default;
    ObjectTemplate(std::string name, Factory factory)
        : name_(std::move(name)), factory_(std::move(factory)) {}

    const std::string& Name() const { return name_; }
    bool IsValid() const { return static_cast<bool>(factory_); }
    explicit operator bool() const { return IsValid(); }

private:
    friend class Scene;
    std::string name_;
    Factory factory_;
};

}  // namespace engine
