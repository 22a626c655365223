#pragma once
// Placement of a game object: local position, rotation (quaternion) and scale relative to its
// parent, ordered children. World values are derived and cached; the cache is invalidated down
// the hierarchy whenever a local value or a parent changes.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;
class Transform;

// Hooked onto a transform by a system that caches its world placement (physics). Told, once,
// when the placement may have changed after it was last read; reading the world placement
// again (Position, LocalToWorld...) re-arms it. A child hears of its parents' changes.
class TransformObserver {
public:
    virtual void OnTransformChanged() = 0;

protected:
    ~TransformObserver() = default;

private:
    friend class Transform;
    TransformObserver* nextObserver_ = nullptr;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    glm::vec3 LocalPosition() const { return localPosition_; }
    glm::quat LocalRotation() const { return localRotation_; }
    glm::vec3 LocalScale() const { return localScale_; }
    void SetLocalPosition(glm::vec3 p);
    void SetLocalRotation(glm::quat r);
    void SetLocalScale(glm::vec3 s);
    void SetLocalEulerAngles(glm::vec3 degrees);
    glm::vec3 LocalEulerAngles() const;

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    // World scale ignoring skew, as the product of the scales up the chain.
    glm::vec3 LossyScale() const;
    void SetPosition(glm::vec3 p);
    void SetRotation(glm::quat r);
    void SetPositionAndRotation(glm::vec3 p, glm::quat r);

    // rotation x (0,0,1), (1,0,0), (0,1,0).
    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;
    // Turns so that Forward points at target (no change when target is this position).
    void LookAt(glm::vec3 target, glm::vec3 worldUp = {0, 1, 0});

    const glm::mat4& LocalToWorld() const;
    glm::mat4 WorldToLocal() const;
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    glm::vec3 TransformDirection(glm::vec3 local) const;

    Transform* Parent() const { return parent_; }
    // worldPositionStays keeps the world placement; otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root();
    std::size_t ChildCount() const { return children_.size(); }
    Transform* GetChild(std::size_t index) const { return children_[index]; }
    const std::vector<Transform*>& Children() const { return children_; }
    // Position among the parent's children (or among the scene's roots).
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;
    // Direct child by object name, or a path "a/b/c" of names.
    Transform* Find(std::string_view path) const;

    // Change detection for systems that cache world placements (physics): Version grows whenever
    // this transform's world placement may have changed since its world values were last read;
    // ChangeCount grows with every change to any transform.
    std::uint32_t Version() const { return version_; }
    static std::uint64_t ChangeCount() { return changeCount_; }
    // The observer must be removed before it or this transform goes away.
    void AddObserver(TransformObserver& observer);
    void RemoveObserver(TransformObserver& observer);

private:
    friend class Scene;
    void MarkDirty();
    // Takes this transform out of its parent's children (or the scene's roots), keeping their
    // order. Searched from the end: a new object is listed last and moved under its parent at
    // once, and pooled copies come and go at the end, so the search is short even under a root
    // or a pool of thousands.
    void Unlist();

    // In the order the frame reads them: a world position is the matrix's last column and the
    // flag after it; a local write (an animated joint turning every frame) the flag and the
    // rotation or position right after it. Kept within 32 bytes, each mostly touches one cache
    // line of a transform, not two.
    mutable glm::mat4 localToWorld_{1};
    mutable bool dirty_ = true;
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localPosition_{0};
    std::uint32_t version_ = 0;
    glm::vec3 localScale_{1};
    Transform* parent_ = nullptr;
    TransformObserver* observers_ = nullptr;
    GameObject& owner_;
    std::vector<Transform*> children_;
    static inline std::uint64_t changeCount_ = 0;
};

}  // namespace engine
