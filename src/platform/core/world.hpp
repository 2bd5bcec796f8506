#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/screen.hpp"
#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/game_object.hpp"
#include "platform/random/random.hpp"
#include "platform/sequence/scheduler.hpp"
#include "platform/time/time.hpp"

namespace rt {

class InputSystem;
class TweenManager;
class Prefab;

// What a world is handed when it is made: where its chance comes from and where
// it keeps its files.
struct WorldSetup {
    RandomSource random;  // its own generator, already seeded
    // Its persistent data folder; none: the default (PersistentData::DefaultPath).
    std::optional<std::string> dataFolder;

    // What was set before any world was made, through the static calls
    // (Random::InitState, PersistentData::SetPath): the start-up source and folder.
    static WorldSetup FromStartup();
};

// One running game: its objects, scenes, clocks, random source, data folder,
// sequences, tweens and input.
// Game code reaches the current world through static facades (Time, Screen,
// FindObjectOfType...); the front-end or the test owns it and steps its frames.
//
// One frame, in order: device input -> Start of components not yet started ->
// Update -> outside answers (Services::Pump) -> timed sequences whose wait is
// over -> tweens and delayed calls ->
// end-of-frame destruction -> pending scene load -> draw.
class World {
  public:
    using SceneBuilder = std::function<void(World&)>;

    // With the start-up source and folder (WorldSetup::FromStartup).
    World();
    explicit World(WorldSetup setup);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world static facades talk to: the most recently constructed one that
    // is still alive, unless another was made current.
    static World& Current();
    static World* CurrentOrNull();
    void MakeCurrent();
    uint64_t Id() const { return id_; }

    // --- objects ---------------------------------------------------------------
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    // Runs fn with the lifecycle held back: objects and components made inside it
    // get Awake and OnEnable once fn returns, after their fields have been set.
    template <class F>
    decltype(auto) Build(F&& fn) {
        BeginBuild();
        struct End {
            World* w;
            ~End() { w->EndBuild(); }
        } end{this};
        return fn();
    }
    GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    // A prototype of a template: built once, never alive, never found.
    GameObject* BuildPrototype(const std::function<GameObject*(World&, Transform*)>& builder);

    // Destruction happens at the end of the frame.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void DontDestroyOnLoad(GameObject* object);

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        Component* c = FindComponentOfType<T>(includeInactive);
        return c != nullptr ? detail::ComponentAs<T>(c) : nullptr;
    }
    // The same search, answering with the component that is a T (a T may be an
    // interface the component implements).
    template <class T>
    Component* FindComponentOfType(bool includeInactive = false) const {
        for (const auto& go : objects_) {
            if (go == nullptr || (!includeInactive && !go->activeInHierarchy())) continue;
            for (const auto& c : go->components_) {
                if (detail::ComponentAs<T>(c.get()) != nullptr) return c.get();
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& go : objects_) {
            if (go == nullptr || (!includeInactive && !go->activeInHierarchy())) continue;
            for (const auto& c : go->components_) {
                if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
            }
        }
        return out;
    }
    // First live object with this name, in creation order.
    GameObject* Find(const std::string& name) const;
    // Every live object, in creation order.
    const std::vector<std::unique_ptr<GameObject>>& Objects() const {
        CompactObjects();
        return objects_;
    }

    // --- scenes ----------------------------------------------------------------
    void RegisterScene(int buildIndex, SceneBuilder builder);
    bool HasScene(int buildIndex) const { return scenes_.count(buildIndex) != 0; }
    // During a frame the load happens at its end; outside a frame at once.
    void LoadScene(int buildIndex);
    int ActiveScene() const { return activeScene_; }
    void SetSceneLoadedHook(std::function<void(int)> hook) { sceneLoaded_ = std::move(hook); }

    // --- application moments -------------------------------------------------
    // Loads the first scene and sends every component pause(false) once.
    void Start(int buildIndex);
    void Step(double dt);
    void SetApplicationPaused(bool paused);
    bool IsApplicationPaused() const { return paused_; }
    // Quit moment: OnApplicationQuit on every component, then the scene goes.
    void Quit();
    bool HasQuit() const { return quit_; }
    bool InFrame() const { return inFrame_; }
    // Components that became live and have not had their first frame yet (a scene
    // that has just loaded, for one).
    bool HasPendingStarts() const { return !startQueue_.empty(); }

    void SetDrawHook(std::function<void(World&)> hook) { draw_ = std::move(hook); }

    // --- registries ------------------------------------------------------------
    // What a frame visits, instead of every object: each registry holds the
    // components of one sort that are enabled on an object active in the
    // hierarchy (prototypes never), from the moment that holds (before the
    // component's Awake or OnEnable, so those already see it) until it stops
    // (before OnDisable) or the component is freed, in the order a scan of every
    // object would find them. The updates hold only components whose class has
    // per-frame work (see Component::Update).
    enum class Registry : uint8_t {
        Updates,
        SceneDrawables,  // kinds::kSceneDrawable
        UiDrawables,     // kinds::kUiDrawable
        Colliders,
        Canvases,
        Cameras,
        EventSystems,
    };
    ComponentRegistry& registry(Registry which) const;
    // Rises whenever what the drawing order of a canvas depends on may have
    // changed: the hierarchy, which interface drawables are active, which objects
    // carry a canvas. A canvas keeps its drawables' order until it rises.
    uint64_t LayoutVersion() const { return layoutVersion_; }
    // A transform changed parents (called by Transform).
    void NoteHierarchyChanged() { ++layoutVersion_; }
    // Rises with every change of any transform (called by Transform): a world
    // matrix computed at one epoch holds until it moves.
    uint64_t TransformEpoch() const { return transformEpoch_; }
    void NoteTransformChanged() { ++transformEpoch_; }

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    // The world's own random source (what Random draws from while it is current).
    RandomSource& random() { return random_; }
    // The world's persistent data folder (what PersistentData uses while it is
    // current); none: the default.
    std::optional<std::string>& dataFolder() { return dataFolder_; }
    Scheduler& scheduler() { return scheduler_; }
    TweenManager& tweens() { return *tweens_; }
    InputSystem& input() { return *input_; }
    ScreenInfo& screen() { return screen_; }
    const ScreenInfo& screen() const { return screen_; }
    ApplicationSettings& application() { return app_; }

  private:
    friend class GameObject;
    friend class Component;

    void BeginBuild();
    void EndBuild();
    void AttachComponent(GameObject& go, Component& c);
    void EnableComponents(GameObject& go);
    template <class F>
    void ForEachActiveChild(GameObject& go, F&& fn);
    template <class F>
    void ForEachAwakeComponent(const char* moment, F&& fn);
    void ActivateTree(GameObject& go);
    void DeactivateTree(GameObject& go);
    void ComponentEnabledChanged(Component& c);
    void RefreshRegistration(Component& c, bool activeInHierarchy);
    void RefreshTree(GameObject& go, bool activeInHierarchy);
    void ForgetComponent(Component& c);
    void DropFromUpdates(Component& c);
    void QueueStart(Component& c);
    void RunStarts();
    void RunUpdates();
    void ProcessDestroyQueue();
    void CompactObjects() const;
    void DestroyNow(GameObject& root);
    void LoadSceneNow(int buildIndex);
    void TearDown(bool includePersistent);

    template <class F>
    void Guard(Component& c, const char* moment, F&& fn);

    uint64_t id_;
    Clock clock_;
    RandomSource random_;
    std::optional<std::string> dataFolder_;
    Scheduler scheduler_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<InputSystem> input_;
    ScreenInfo screen_;
    ApplicationSettings app_;

    // By creation. A freed object leaves an empty slot until the end of the
    // destruction pass (one compaction instead of an erase per object); every
    // walk over it skips empty slots.
    mutable std::vector<std::unique_ptr<GameObject>> objects_;
    mutable size_t objectHoles_ = 0;
    uint64_t nextObjectSeq_ = 1;
    mutable ComponentRegistry updates_{0};
    mutable ComponentRegistry sceneDrawables_{1};
    mutable ComponentRegistry uiDrawables_{1};
    mutable ComponentRegistry colliders_{1};
    mutable ComponentRegistry canvases_{1};
    mutable ComponentRegistry cameras_{1};
    mutable ComponentRegistry eventSystems_{1};
    uint64_t layoutVersion_ = 1;
    uint64_t transformEpoch_ = 1;
    std::vector<std::unique_ptr<GameObject>> prototypes_;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;

    int buildDepth_ = 0;
    int prototypeDepth_ = 0;
    std::vector<GameObject*> built_;

    std::map<int, SceneBuilder> scenes_;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    std::function<void(int)> sceneLoaded_;
    std::function<void(World&)> draw_;

    bool inFrame_ = false;
    bool paused_ = false;
    bool quit_ = false;
    World* previousCurrent_ = nullptr;
};

// Static search of the current world, as game code writes it.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Current().FindObjectOfType<T>(includeInactive);
}

}  // namespace rt
