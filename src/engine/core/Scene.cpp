/*
 * Carries objects from creation to removal. Objects made during a construction are collected until
 * the outermost one closes, then registered and woken. Enabled components wait in pendingStart_
 * for RunStart, and a flag array beside each update list tells RunUpdate and RunLateUpdate whom to
 * call. Destroy only queues; RunEndOfFrame does the removal. Callbacks can re-enter this code, so
 * the loops around them go by index or over copies, and state is set before a callback runs.
 * SceneManager keeps one Scene and refills it from builders.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

Scene::~Scene() {
    Clear(false);
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* go = object.get();
    go->sceneIndex_ = static_cast<std::uint32_t>(objects_.size());
    objects_.push_back(std::move(object));
    // Listed as a root first, because SetParent begins by unlisting the transform from where it
    // is.
    roots_.push_back(&go->transform_);
    if (constructionDepth_ > 0) {
        go->constructed_ = false;
        constructing_.push_back(go);
    }
    if (parent) go->transform_.SetParent(parent, false);
    return go;
}

GameObject* Scene::Instantiate(const ObjectTemplate& objectTemplate, Transform* parent) {
    BF_ASSERT(objectTemplate.IsValid(), "instantiating an empty template");
    ++constructionDepth_;
    GameObject* root = objectTemplate.factory_();
    --constructionDepth_;
    BF_ASSERT(root, "a template factory must return its root object");
    // Attached before the construction ends, so Awake sees the parent and an inactive parent keeps
    // the new objects asleep.
    if (parent) root->transform_.SetParent(parent, false);
    if (constructionDepth_ == 0) FinishConstruction();
    return root;
}

GameObject* Scene::Instantiate(const ObjectTemplate& objectTemplate, glm::vec3 position,
                               glm::quat rotation, Transform* parent) {
    // The extra level stops the inner Instantiate from waking anything before the root is placed:
    // from 0 the depth goes to 1, to 2 inside, back to 1, and reaches 0 only after the placement.
    ++constructionDepth_;
    GameObject* root = Instantiate(objectTemplate, parent);
    root->transform_.SetPositionAndRotation(position, rotation);
    --constructionDepth_;
    if (constructionDepth_ == 0) FinishConstruction();
    return root;
}

void Scene::Construct(const std::function<void()>& build) {
    ++constructionDepth_;
    build();
    --constructionDepth_;
    if (constructionDepth_ == 0) FinishConstruction();
}

void Scene::FinishConstruction() {
    std::vector<GameObject*> built;
    // Leaves constructing_ empty, so an Awake that instantiates something builds and wakes its own
    // batch.
    built.swap(constructing_);
    std::vector<Ref<GameObject>> alive;
    alive.reserve(built.size());
    // The whole batch is registered before the first Awake. The Refs let the second loop pass over
    // objects that are gone by their turn.
    for (GameObject* go : built) {
        go->constructed_ = true;
        for (auto& c : go->components_) Register(*c);
        alive.emplace_back(go);
    }
    for (auto& ref : alive)
        if (GameObject* go = ref.Get(); go && go->activeInHierarchy_) Wake(*go);
}

// Runs on each activation: awoken_ limits Awake to the first one, while OnEnable follows every
// time. Awake runs for disabled components too.
void Scene::Wake(GameObject& go) {
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        if (!go.activeInHierarchy_) return;
        Component& c = *go.components_[i];
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
        }
        // Tested after Awake, which may have disabled the component or switched the object off.
        if (c.enabled_ && go.activeInHierarchy_) RunOnEnable(c);
    }
}

void Scene::PropagateActivity(GameObject& go, bool parentActive) {
    const bool active = go.activeSelf_ && parentActive;
    // Children depend only on this value, so switching an object on under an inactive parent ends
    // here.
    if (active == go.activeInHierarchy_) return;
    go.activeInHierarchy_ = active;
    for (auto& c : go.components_) {
        c->activeAndEnabled_ = active && c->enabled_;
        RefreshListFlags(*c);
    }
    // Objects still under construction only record the new state; FinishConstruction wakes them.
    if (go.constructed_) {
        if (active) {
            Wake(go);
        } else {
            for (std::size_t i = 0; i < go.components_.size(); ++i) {
                // A handler that switched the object on again has already woken its components, so
                // the rest must not be disabled.
                if (go.activeInHierarchy_) break;
                Component& c = *go.components_[i];
                RoutineScheduler::StopAllOf(c);
                RunOnDisable(c);
            }
        }
    }
    if (go.activeInHierarchy_ != active) return;  // a callback flipped it back; it propagated
    const std::size_t first = activityWalk_.size();
    activityWalk_.insert(activityWalk_.end(), go.transform_.children_.begin(),
                         go.transform_.children_.end());
    const std::size_t end = activityWalk_.size();
    // Nested calls push their own children above end and may reallocate the vector, hence the
    // indices.
    for (std::size_t i = first; i < end; ++i)
        PropagateActivity(activityWalk_[i]->gameObject(), active);
    activityWalk_.resize(first);
}

void Scene::SetEnabledFromComponent(Component& c, bool enabled) {
    if (!c.owner_->constructed_ || !c.owner_->activeInHierarchy_) return;
    if (enabled) {
        // Happens when another component's Awake enables this one before Wake reaches it; Wake
        // then repeats neither Awake nor OnEnable.
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
        }
        if (c.enabled_) RunOnEnable(c);
    } else {
        RunOnDisable(c);
    }
}

// A slot indexes both the list and its flag array, so the two must grow together.
void Scene::Register(Component& c) {
    if (c.wantsUpdate_) {
        c.updateSlot_ = static_cast<std::uint32_t>(updaters_.size());
        updaters_.push_back(&c);
        updaterOn_.push_back(0);
    }
    if (c.wantsLateUpdate_) {
        c.lateUpdateSlot_ = static_cast<std::uint32_t>(lateUpdaters_.size());
        lateUpdaters_.push_back(&c);
        lateUpdaterOn_.push_back(0);
    }
    RefreshListFlags(c);
}

void Scene::MarkEnabled(Component& c, bool enabled) {
    c.onEnableCalled_ = enabled;
    RefreshListFlags(c);
}

void Scene::RefreshListFlags(Component& c) {
    const bool runs = c.onEnableCalled_ && c.started_ && c.activeAndEnabled_;
    if (c.updateSlot_ != Component::kNoSlot) updaterOn_[c.updateSlot_] = runs && c.updating_;
    if (c.lateUpdateSlot_ != Component::kNoSlot) lateUpdaterOn_[c.lateUpdateSlot_] = runs;
}

void Scene::CompactUpdaters() {
    const auto compact = [](std::vector<Component*>& list, std::vector<std::uint8_t>& on,
                            std::uint32_t Component::*slot) {
        // Slides kept entries down in order: A, null, B becomes A, B, and B's slot goes from 2 to
        // 1. Slots change here, so this must not run while an update loop walks the lists.
        std::uint32_t kept = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!list[i]) continue;
            list[kept] = list[i];
            on[kept] = on[i];
            list[kept]->*slot = kept;
            ++kept;
        }
        list.resize(kept);
        on.resize(kept);
    };
    compact(updaters_, updaterOn_, &Component::updateSlot_);
    compact(lateUpdaters_, lateUpdaterOn_, &Component::lateUpdateSlot_);
}

void Scene::RunOnEnable(Component& c) {
    if (c.onEnableCalled_) return;
    MarkEnabled(c, true);
    c.OnEnable();
    // Queued even if OnEnable switched the component off; RunStart then drops it, and the next
    // enable queues it again.
    QueueStart(c);
}

void Scene::RunOnDisable(Component& c) {
    if (!c.onEnableCalled_) return;
    MarkEnabled(c, false);
    c.OnDisable();
}

void Scene::QueueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    pendingStart_.push_back(&c);
}

// Entries are nulled, not erased, so other slots stay valid and a running loop keeps its place.
void Scene::Unregister(Component& c) {
    if (c.updateSlot_ != Component::kNoSlot) {
        updaters_[c.updateSlot_] = nullptr;
        updaterOn_[c.updateSlot_] = 0;
    }
    if (c.lateUpdateSlot_ != Component::kNoSlot) {
        lateUpdaters_[c.lateUpdateSlot_] = nullptr;
        lateUpdaterOn_[c.lateUpdateSlot_] = 0;
    }
    c.updateSlot_ = c.lateUpdateSlot_ = Component::kNoSlot;
    if (c.startQueued_)
        std::replace(pendingStart_.begin(), pendingStart_.end(), &c,
                     static_cast<Component*>(nullptr));
    listsDirty_ = true;
}

void Scene::RunStart() {
    // The size is read on each turn, so a component enabled by a Start gets its own Start in the
    // same pass.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        // Switched off since it was queued: queued again when it is next enabled.
        pendingStart_[i] = nullptr;
        c->startQueued_ = false;
        if (!c->awoken_ || !c->IsActiveAndEnabled()) continue;
        c->started_ = true;
        RefreshListFlags(*c);
        c->Start();
    }
    std::erase(pendingStart_, nullptr);
}

std::size_t Scene::ScheduledUpdateCount() const {
    return static_cast<std::size_t>(std::count(updaterOn_.begin(), updaterOn_.end(), 1));
}

void Scene::RunUpdate() {
    // Fixed up front, so components registered by an Update wait for the next pass. A destroyed
    // component's flag is 0, which keeps its null entry from being called.
    const std::size_t n = updaters_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (updaterOn_[i]) updaters_[i]->Update();  // the others are not even looked at
    }
}

void Scene::RunLateUpdate() {
    const std::size_t n = lateUpdaters_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (lateUpdaterOn_[i]) lateUpdaters_[i]->LateUpdate();
    }
}

void Scene::Destroy(GameObject* object, float delaySeconds) {
    if (!object || object->destroying_) return;
    // destroying_ stays false during the delay, so a plain Destroy can still take the object
    // sooner.
    if (delaySeconds > 0) {
        delayedDestroy_.push_back({Ref<GameObject>(object), Time::GameTime() + delaySeconds});
        return;
    }
    object->destroying_ = true;
    pendingDestroy_.emplace_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    component->destroying_ = true;
    pendingComponentDestroy_.push_back(component);
}

void Scene::RunEndOfFrame() {
    const double now = Time::GameTime();
    // Due delays go first because they feed pendingDestroy_, emptied below. The last entry fills a
    // freed place, so i advances only when nothing was removed.
    for (std::size_t i = 0; i < delayedDestroy_.size();) {
        if (delayedDestroy_[i].time <= now || !delayedDestroy_[i].object) {
            Destroy(delayedDestroy_[i].object.Get());
            delayedDestroy_[i] = std::move(delayedDestroy_.back());
            delayedDestroy_.pop_back();
        } else {
            ++i;
        }
    }
    for (std::size_t i = 0; i < pendingComponentDestroy_.size(); ++i) {
        Component* c = pendingComponentDestroy_[i];
        // Skipped when its object went first (it was destroyed with it).
        bool stillThere = false;
        // stillThere becomes true when the owner is itself queued for destruction; DestroyNow then
        // takes the component along.
        for (auto& ref : pendingDestroy_)
            if (ref.Get() == c->owner_) stillThere = true;
        if (!stillThere) DestroyComponentNow(*c);
    }
    pendingComponentDestroy_.clear();
    for (std::size_t i = 0; i < pendingDestroy_.size(); ++i)
        if (GameObject* go = pendingDestroy_[i].Get()) DestroyNow(*go);
    pendingDestroy_.clear();

    if (listsDirty_) {
        CompactUpdaters();
        listsDirty_ = false;
    }
}

void Scene::CollectPreOrder(GameObject& go, std::vector<Walked>& out) {
    // The shared token outlives the object, so Walked can tell it is gone without touching its
    // memory.
    out.push_back({&go, go.LivenessToken()});
    for (Transform* child : go.transform_.children_) CollectPreOrder(child->gameObject(), out);
}

// Makes three passes: OnDisable for the whole subtree, then OnDestroy, then freeing. No object is
// freed while another in the subtree still has its callbacks to run.
void Scene::DestroyNow(GameObject& root) {
    // The subtree on one shared list (by index: a nested destruction stacks its own above this
    // one's), so destroying allocates nothing once the list has grown.
    const std::size_t first = destroyWalk_.size();
    CollectPreOrder(root, destroyWalk_);
    const std::size_t end = destroyWalk_.size();
    for (std::size_t k = first; k < end; ++k) {
        GameObject* go = destroyWalk_[k].Get();
        if (!go) continue;
        go->destroying_ = true;
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            RoutineScheduler::StopAllOf(c);
            RunOnDisable(c);
        }
    }
    for (std::size_t k = first; k < end; ++k) {
        GameObject* go = destroyWalk_[k].Get();
        if (!go) continue;
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            RoutineScheduler::StopAllOf(c);
            if (c.awoken_) {
                // Cleared first so a nested destruction cannot call OnDestroy twice; a component
                // that never woke gets none.
                c.awoken_ = false;
                c.OnDestroy();
            }
        }
    }
    if (destroyWalk_[first].Get()) {  // else a callback destroyed it already
        Transform& rt = root.transform_;
        // Only the root is cut from its list, since the other parents go too. Unlist reads
        // parent_, so it must run before parent_ is cleared.
        rt.Unlist();
        rt.parent_ = nullptr;
        // Children first, so no object outlives its parent.
        for (std::size_t k = end; k-- > first;) {
            GameObject* go = destroyWalk_[k].Get();
            if (!go) continue;
            for (auto& c : go->components_) Unregister(*c);
            const std::uint32_t index = go->sceneIndex_;
            std::unique_ptr<GameObject> owned = std::move(objects_[index]);
            // With 5 objects and index 1, the object at 4 moves to 1 and its sceneIndex_ follows.
            // The last object must skip this, as its entry was just emptied by the move.
            if (index + 1 != objects_.size()) {
                objects_[index] = std::move(objects_.back());
                objects_[index]->sceneIndex_ = index;
            }
            objects_.pop_back();
            owned->components_.clear();
        }
    }
    destroyWalk_.resize(first);
}

void Scene::DestroyComponentNow(Component& c) {
    RoutineScheduler::StopAllOf(c);
    RunOnDisable(c);
    if (c.awoken_) {
        c.awoken_ = false;
        c.OnDestroy();
    }
    RoutineScheduler::StopAllOf(c);
    // Must precede the erase, which frees c, because the slots are read from it.
    Unregister(c);
    GameObject& owner = *c.owner_;
    auto& list = owner.components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &c) {
            list.erase(it);
            owner.ComponentsChanged();
            return;
        }
}

void Scene::Clear(bool keepPersistent) {
    // Copied because DestroyNow edits roots_. The persistence flag is read on roots only, so a
    // flagged child goes with its root.
    const std::vector<Transform*> roots = roots_;
    std::vector<Ref<GameObject>> doomed;
    for (Transform* root : roots)
        if (!keepPersistent || !root->gameObject().dontDestroyOnLoad_)
            doomed.emplace_back(&root->gameObject());
    for (auto& ref : doomed)
        if (GameObject* go = ref.Get()) DestroyNow(*go);
    std::erase_if(pendingDestroy_, [](const Ref<GameObject>& r) { return !r; });
    std::erase_if(delayedDestroy_, [](const Delayed& d) { return !d.object; });
    // The component may be freed already, so its address is compared with the living ones and
    // never followed.
    std::erase_if(pendingComponentDestroy_, [this](Component* c) {
        for (auto& o : objects_)
            for (auto& own : o->components_)
                if (own.get() == c) return false;
        return true;
    });
    CompactUpdaters();
    listsDirty_ = false;
}

GameObject* Scene::Find(std::string_view name, bool includeInactive) const {
    // Pushed in reverse so that the first root, and below it the first child, is popped first.
    // Skipping an inactive object skips its whole subtree.
    std::vector<const Transform*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        GameObject& go = t->gameObject();
        if (!includeInactive && !go.ActiveInHierarchy()) continue;
        if (go.Name() == name) return &go;
        for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

// ---- SceneManager ----

namespace {
struct SceneState {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    std::map<int, SceneManager::Builder> builders;
    int pending = -1;
    int active = -1;
};
SceneState& State() {
    static SceneState state;
    return state;
}
}  // namespace

Scene& SceneManager::ActiveScene() {
    return *State().scene;
}

void SceneManager::RegisterScene(int index, Builder builder) {
    State().builders[index] = std::move(builder);
}

void SceneManager::LoadScene(int index) {
    State().pending = index;
}

bool SceneManager::LoadPending() {
    return State().pending >= 0;
}

int SceneManager::ActiveSceneIndex() {
    return State().active;
}

void SceneManager::LoadSceneNow(int index) {
    auto& s = State();
    auto it = s.builders.find(index);
    // Checked before Clear, so an unknown index throws with the current scene intact.
    if (it == s.builders.end())
        throw Error(fmt::format("no scene registered with index {}", index));
    s.scene->Clear(true);
    s.active = index;
    // A copy, since the entry may be replaced or cleared while the builder runs.
    const Builder builder = it->second;
    s.scene->Construct(builder);
}

void SceneManager::ApplyPendingLoad() {
    auto& s = State();
    if (s.pending < 0) return;
    const int index = s.pending;
    // Cleared before loading, so a LoadScene made during the load is kept for the next call.
    s.pending = -1;
    LoadSceneNow(index);
}

void SceneManager::Reset() {
    auto& s = State();
    s.scene->Clear(false);
    s.pending = -1;
    s.active = -1;
    s.builders.clear();
}

}  // namespace engine
