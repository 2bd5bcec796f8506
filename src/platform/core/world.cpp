#include "platform/core/world.hpp"

#include <algorithm>
#include <exception>
#include <stdexcept>
#if defined(__cpp_rtti)
#include <typeinfo>
#endif

#include "platform/core/prefab.hpp"
#include "platform/input/input_system.hpp"
#include "platform/log/log.hpp"
#include "platform/services/services.hpp"
#include "platform/storage/persistent_data.hpp"
#include "platform/tween/tween_manager.hpp"

namespace rt {
namespace {

std::vector<World*>& Worlds() {
    static std::vector<World*> worlds;
    return worlds;
}

uint64_t NextWorldId() {
    static uint64_t next = 1;
    return next++;
}

// The kind registry a component belongs to, from what it is.
World::Registry RoleOf(uint32_t k) {
    if ((k & kinds::kSceneDrawable) != 0) return World::Registry::SceneDrawables;
    if ((k & kinds::kUiDrawable) != 0) return World::Registry::UiDrawables;
    if ((k & kinds::kBoxCollider) != 0) return World::Registry::Colliders;
    if ((k & kinds::kCanvas) != 0) return World::Registry::Canvases;
    if ((k & kinds::kCamera) != 0) return World::Registry::Cameras;
    if ((k & kinds::kEventSystem) != 0) return World::Registry::EventSystems;
    return World::Registry::Updates;  // none: the updates are not a kind
}

std::string ClassName([[maybe_unused]] const Component& c) {
#if defined(__cpp_rtti)
    // Good enough for a log line: the mangled name stripped of its length prefixes
    // would need the ABI demangler; the raw name is stable and greppable.
    return typeid(c).name();
#else
    // The browser build keeps no type names; the object's name comes before.
    return "a component";
#endif
}

}  // namespace

WorldSetup WorldSetup::FromStartup() {
    return {Random::StartupSource(), PersistentData::StartupPath()};
}

World::World() : World(WorldSetup::FromStartup()) {}

World::World(WorldSetup setup)
    : id_(NextWorldId()),
      random_(setup.random),
      dataFolder_(std::move(setup.dataFolder)),
      scheduler_(clock_),
      tweens_(std::make_unique<TweenManager>(clock_)),
      input_(std::make_unique<InputSystem>(*this)) {
    Worlds().push_back(this);
}

World::~World() {
    TearDown(true);
    // Prototypes never lived, so nothing runs on them: unlink the hierarchies
    // first, so that freeing them in any order leaves no transform pointing at a
    // parent or child that is already gone.
    for (auto& proto : prototypes_) {
        proto->transform_.parent_ = nullptr;
        proto->transform_.children_.clear();
    }
    prototypes_.clear();
    auto& worlds = Worlds();
    worlds.erase(std::remove(worlds.begin(), worlds.end(), this), worlds.end());
}

World& World::Current() {
    World* w = CurrentOrNull();
    if (w == nullptr) throw std::logic_error("no world is running");
    return *w;
}

World* World::CurrentOrNull() {
    auto& worlds = Worlds();
    return worlds.empty() ? nullptr : worlds.back();
}

void World::MakeCurrent() {
    auto& worlds = Worlds();
    worlds.erase(std::remove(worlds.begin(), worlds.end(), this), worlds.end());
    worlds.push_back(this);
}

// Every lifecycle call goes through here: an error thrown by game code is logged
// and abandons that one call, the frame goes on.
template <class F>
void World::Guard(Component& c, const char* moment, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in ") + moment + " of " + c.gameObject().name() + " (" +
                   ClassName(c) + "): " + e.what());
    }
}

// --- objects --------------------------------------------------------------------

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* go = owned.get();
    go->seq_ = nextObjectSeq_++;
    if (prototypeDepth_ > 0) {
        go->prototype_ = true;
        prototypes_.push_back(std::move(owned));
        if (parent != nullptr) go->transform_.SetParent(parent, false);
        return go;
    }
    if (buildDepth_ > 0) {
        go->pendingActivation_ = true;
        built_.push_back(go);
    }
    go->index_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent != nullptr) {
        // Pending objects run no moments on re-parenting; a plain new object under
        // an inactive parent simply stays asleep until the parent wakes.
        bool pending = go->pendingActivation_;
        go->pendingActivation_ = true;
        go->transform_.SetParent(parent, false);
        go->pendingActivation_ = pending;
    }
    return go;
}

void World::BeginBuild() {
    ++buildDepth_;
}

void World::EndBuild() {
    if (--buildDepth_ > 0) return;
    std::vector<GameObject*> built;
    built.swap(built_);
    std::vector<Ref<GameObject>> refs(built.begin(), built.end());
    for (GameObject* go : built)
        go->pendingActivation_ = false;
    for (auto& ref : refs) {
        GameObject* go = ref.Get();
        if (go == nullptr || go->destroyQueued_ || !go->activeInHierarchy()) continue;
        EnableComponents(*go);
    }
}

GameObject* World::Instantiate(const Prefab& prefab, Transform* parent) {
    return prefab.Instantiate(*this, parent);
}

GameObject* World::BuildPrototype(const std::function<GameObject*(World&, Transform*)>& builder) {
    ++prototypeDepth_;
    struct End {
        int* depth;
        ~End() { --*depth; }
    } end{&prototypeDepth_};
    GameObject* root = builder(*this, nullptr);
    if (root != nullptr) root->activeSelf_ = false;
    return root;
}

void World::AttachComponent(GameObject& go, Component& c) {
    c.order_ = (go.seq_ << 32) | go.attachCount_++;
    c.role_ = static_cast<uint8_t>(RoleOf(c.kinds_));
    if (go.prototype_) return;
    // A canvas on an object ends the drawing walk of the canvas above it.
    if (c.role_ == static_cast<uint8_t>(Registry::Canvases)) ++layoutVersion_;
    RefreshRegistration(c, go.activeInHierarchy());
    if (go.pendingActivation_ || !go.activeInHierarchy()) return;
    Ref<Component> ref(&c);
    c.awake_ = true;
    Guard(c, "Awake", [&] { c.Awake(); });
    if (!ref || !go.activeInHierarchy()) return;
    if (c.enabled_ && !c.live_) {
        c.live_ = true;
        QueueStart(c);
        Guard(c, "OnEnable", [&] { c.OnEnable(); });
    }
}

// Awake (first time) and OnEnable for the components of one object, in order.
void World::EnableComponents(GameObject& go) {
    Ref<GameObject> goRef(&go);
    for (size_t i = 0; i < go.components_.size(); ++i) {
        if (!goRef || !go.activeInHierarchy()) return;
        Component* cp = go.components_[i].get();
        if (cp == nullptr) continue;
        Component& c = *cp;
        Ref<Component> ref(&c);
        if (c.destroyQueued_) continue;
        if (!c.awake_) {
            c.awake_ = true;
            Guard(c, "Awake", [&] { c.Awake(); });
            if (!ref || !goRef || !go.activeInHierarchy()) continue;
        }
        if (c.enabled_ && !c.live_) {
            c.live_ = true;
            QueueStart(c);
            Guard(c, "OnEnable", [&] { c.OnEnable(); });
        }
    }
}

// Visits the children that are active themselves; a moment run on one child may
// destroy or re-parent another, so the list is taken first and checked per child.
template <class F>
void World::ForEachActiveChild(GameObject& go, F&& fn) {
    std::vector<Ref<GameObject>> children;
    for (Transform* t : go.transform_.children()) {
        if (t != nullptr) children.emplace_back(&t->gameObject());
    }
    for (auto& child : children) {
        GameObject* c = child.Get();
        if (c != nullptr && c->activeSelf_) fn(*c);
    }
}

void World::ActivateTree(GameObject& go) {
    if (go.prototype_ || go.pendingActivation_ || !go.activeInHierarchy()) return;
    Ref<GameObject> ref(&go);
    EnableComponents(go);
    if (!ref) return;
    ForEachActiveChild(go, [this](GameObject& child) { ActivateTree(child); });
}

void World::DeactivateTree(GameObject& go) {
    if (go.prototype_ || go.pendingActivation_) return;
    Ref<GameObject> ref(&go);
    for (size_t i = 0; i < go.components_.size(); ++i) {
        Component* cp = go.components_[i].get();
        if (cp == nullptr) continue;
        Component& c = *cp;
        scheduler_.StopAll(&c);
        if (c.live_) {
            c.live_ = false;
            Guard(c, "OnDisable", [&] { c.OnDisable(); });
            if (!ref) return;
        }
    }
    ForEachActiveChild(go, [this](GameObject& child) { DeactivateTree(child); });
}

ComponentRegistry& World::registry(Registry which) const {
    switch (which) {
        case Registry::Updates:
            return updates_;
        case Registry::SceneDrawables:
            return sceneDrawables_;
        case Registry::UiDrawables:
            return uiDrawables_;
        case Registry::Colliders:
            return colliders_;
        case Registry::Canvases:
            return canvases_;
        case Registry::Cameras:
            return cameras_;
        case Registry::EventSystems:
            break;
    }
    return eventSystems_;
}

void World::RefreshRegistration(Component& c, bool activeInHierarchy) {
    const bool in = activeInHierarchy && c.enabled_ && !c.gameObject_->prototype_;
    if (!c.noPerFrameWork_) {
        if (in) {
            updates_.Join(c);
        } else {
            updates_.Leave(c);
        }
    }
    if (c.role_ == 0) return;
    ComponentRegistry& r = registry(static_cast<Registry>(c.role_));
    if (r.Contains(c) == in) return;
    if (in) {
        r.Join(c);
    } else {
        r.Leave(c);
    }
    if (c.role_ == static_cast<uint8_t>(Registry::UiDrawables)) ++layoutVersion_;
}

// Everything below an object whose activity in the hierarchy flipped; children
// inactive themselves were out before and stay out.
void World::RefreshTree(GameObject& go, bool activeInHierarchy) {
    for (const auto& c : go.components_)
        RefreshRegistration(*c, activeInHierarchy);
    for (Transform* t : go.transform_.children()) {
        if (t->gameObject().activeSelf_) RefreshTree(t->gameObject(), activeInHierarchy);
    }
}

void World::ForgetComponent(Component& c) {
    updates_.Forget(c);
    if (c.role_ == 0) return;
    registry(static_cast<Registry>(c.role_)).Forget(c);
    if (c.role_ == static_cast<uint8_t>(Registry::UiDrawables) ||
        c.role_ == static_cast<uint8_t>(Registry::Canvases))
        ++layoutVersion_;
}

void World::DropFromUpdates(Component& c) {
    updates_.Leave(c);
}

void World::ComponentEnabledChanged(Component& c) {
    GameObject& go = c.gameObject();
    if (!go.prototype_) RefreshRegistration(c, go.activeInHierarchy());
    if (go.prototype_ || go.pendingActivation_ || !go.activeInHierarchy() || !c.awake_) return;
    if (c.enabled_ && !c.live_) {
        c.live_ = true;
        QueueStart(c);
        Guard(c, "OnEnable", [&] { c.OnEnable(); });
    } else if (!c.enabled_ && c.live_) {
        c.live_ = false;
        Guard(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void World::QueueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.emplace_back(&c);
}

void World::Destroy(GameObject* object) {
    if (object == nullptr || object->destroyQueued_ || object->prototype_) return;
    object->destroyQueued_ = true;
    destroyQueue_.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (component == nullptr || component->destroyQueued_) return;
    component->destroyQueued_ = true;
    componentDestroyQueue_.emplace_back(component);
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (object == nullptr) return;
    if (object->transform_.parent() != nullptr) {
        Log::Warning(
            "DontDestroyOnLoad only works for root GameObjects or components on root "
            "GameObjects.");
        return;
    }
    object->persistent_ = true;
}

GameObject* World::Find(const std::string& name) const {
    for (const auto& go : objects_) {
        if (go != nullptr && go->activeInHierarchy() && go->name_ == name) return go.get();
    }
    return nullptr;
}

// Runs OnDisable and OnDestroy on a hierarchy, then frees it (children first).
void World::DestroyNow(GameObject& root) {
    std::vector<GameObject*> order;
    std::function<void(GameObject&)> collect = [&](GameObject& go) {
        order.push_back(&go);
        for (Transform* t : go.transform_.children())
            collect(t->gameObject());
    };
    collect(root);
    std::vector<Ref<GameObject>> refs(order.begin(), order.end());
    if (root.activeInHierarchy() && !root.pendingActivation_) DeactivateTree(root);
    for (auto& ref : refs) {
        GameObject* go = ref.Get();
        if (go == nullptr) continue;
        go->destroyQueued_ = true;
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* cp = go->components_[i].get();
            if (cp == nullptr) continue;
            Component& c = *cp;
            scheduler_.StopAll(&c);
            if (c.awake_) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
        }
    }
    // Free deepest first so each transform leaves a parent that still exists.
    for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
        GameObject* go = it->Get();
        if (go == nullptr) continue;
        for (const auto& c : go->components_)
            ForgetComponent(*c);
        go->transform_.DetachFromParent();
        for (Transform* child : std::vector<Transform*>(go->transform_.children())) {
            child->DetachFromParent();
        }
        ++layoutVersion_;
        if (go->index_ < objects_.size() && objects_[go->index_].get() == go) {
            objects_[go->index_].reset();
            ++objectHoles_;
        }
    }
}

void World::ProcessDestroyQueue() {
    while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& ref : components) {
            Component* c = ref.Get();
            if (c == nullptr) continue;
            GameObject& go = c->gameObject();
            scheduler_.StopAll(c);
            if (c->live_) {
                c->live_ = false;
                Guard(*c, "OnDisable", [&] { c->OnDisable(); });
            }
            if (!ref) continue;
            if (c->awake_) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
            if (!ref) continue;
            auto& list = go.components_;
            auto found =
                std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
            if (found != list.end()) {
                ForgetComponent(*c);
                list.erase(found);
            }
        }
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : objects) {
            if (GameObject* go = ref.Get()) DestroyNow(*go);
        }
    }
    CompactObjects();
}

void World::CompactObjects() const {
    if (objectHoles_ == 0) return;
    objectHoles_ = 0;
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    for (size_t i = 0; i < objects_.size(); ++i)
        objects_[i]->index_ = i;
}

// --- frame ----------------------------------------------------------------------

void World::RunStarts() {
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& ref : queue) {
        Component* c = ref.Get();
        if (c == nullptr) continue;
        c->startQueued_ = false;
        if (c->started_ || !c->live_ || c->destroyQueued_) continue;
        c->started_ = true;
        Guard(*c, "Start", [&] { c->Start(); });
    }
}

// The update registry's visit keeps to the components that were in it when the
// phase began: one that an earlier Update creates or switches on waits for the
// next frame; one that an earlier Update switches off (or destroys outright) is
// skipped, unless it is switched on again before its turn. The same as taking
// the list of live, started components first and checking each again in turn.
void World::RunUpdates() {
    updates_.Visit([this](Component& c) {
        if (!c.live_ || !c.started_) return;
        Guard(c, "Update", [&] { c.Update(); });
    });
}

void World::Step(double dt) {
    if (quit_) return;
    MakeCurrent();
    inFrame_ = true;
    clock_.Advance(dt);
    input_->Process();
    RunStarts();
    RunUpdates();
    // Outside answers (HTTP, SDK callbacks) land here, inside the frame, so a
    // sequence woken by one resumes in this frame's sequence phase.
    Services::Pump();
    scheduler_.Tick();
    tweens_->Tick();
    ProcessDestroyQueue();
    if (pendingScene_ >= 0) {
        int index = pendingScene_;
        pendingScene_ = -1;
        LoadSceneNow(index);
    }
    if (draw_) draw_(*this);
    inFrame_ = false;
}

// --- scenes ---------------------------------------------------------------------

void World::RegisterScene(int buildIndex, SceneBuilder builder) {
    scenes_[buildIndex] = std::move(builder);
}

void World::LoadScene(int buildIndex) {
    if (!HasScene(buildIndex)) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it has not been added to the build settings");
        return;
    }
    if (inFrame_) {
        pendingScene_ = buildIndex;
    } else {
        LoadSceneNow(buildIndex);
    }
}

void World::TearDown(bool includePersistent) {
    std::vector<Ref<GameObject>> roots;
    for (const auto& go : objects_) {
        if (go == nullptr || go->transform_.parent() != nullptr) continue;
        if (!includePersistent && go->persistent_) continue;
        roots.emplace_back(go.get());
    }
    for (auto& ref : roots) {
        if (GameObject* go = ref.Get()) DestroyNow(*go);
    }
    ProcessDestroyQueue();
}

void World::LoadSceneNow(int buildIndex) {
    MakeCurrent();
    TearDown(false);
    activeScene_ = buildIndex;
    if (sceneLoaded_) sceneLoaded_(buildIndex);
    auto it = scenes_.find(buildIndex);
    if (it == scenes_.end()) return;
    Build([&] { it->second(*this); });
}

void World::Start(int buildIndex) {
    MakeCurrent();
    LoadScene(buildIndex);
    SetApplicationPaused(false);
}

// Application moments go to every awake component of the active objects; the list
// is taken first, since a moment may create or destroy objects.
template <class F>
void World::ForEachAwakeComponent(const char* moment, F&& fn) {
    std::vector<Ref<Component>> targets;
    for (const auto& go : objects_) {
        if (go == nullptr || !go->activeInHierarchy()) continue;
        for (const auto& c : go->components_) {
            if (c->awake_) targets.emplace_back(c.get());
        }
    }
    for (auto& ref : targets) {
        if (Component* c = ref.Get()) Guard(*c, moment, [&] { fn(*c); });
    }
}

void World::SetApplicationPaused(bool paused) {
    MakeCurrent();
    paused_ = paused;
    ForEachAwakeComponent("OnApplicationPause",
                          [paused](Component& c) { c.OnApplicationPause(paused); });
}

void World::Quit() {
    if (quit_) return;
    MakeCurrent();
    ForEachAwakeComponent("OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
    TearDown(true);
    quit_ = true;
}

}  // namespace rt
