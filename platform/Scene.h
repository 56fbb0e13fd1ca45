#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"

namespace netful {

class Behaviour;
class Scene;
class RoutineScheduler;

// An engine subsystem driven by the frame (physics, tweens, input, rendering, the store).
class System {
public:
    virtual ~System() = default;
    virtual void BeginFrame(Scene&) {}                   // before anything else: input
    virtual void FixedStep(Scene&, float /*dt*/) {}      // after the behaviours' physics steps
    virtual void AfterRoutines(Scene&, float /*dt*/) {}  // tweens
    virtual void Render(Scene&) {}
    virtual void EndFrame(Scene&) {}  // after deferred destroys
    // An object (or an ancestor) is about to be destroyed; its components are still readable.
    virtual void OnDestroying(SceneObject&) {}
    // A component destroyed on its own (its object stays) is about to go; it is still readable.
    virtual void OnDestroyingComponent(Component&) {}
};

// A live list of one class's components (that class and those derived from it), kept by the
// scene: a component joins when attached to an object of the scene and leaves when destroyed.
// Creation order; templates' components are not in it. Index it: it may grow while read. A
// destroyed component leaves null in its place until the list is closed up, now and then.
template <class T>
class ComponentList {
public:
    explicit ComponentList(const std::vector<Component*>* items) : items_(items) {}
    size_t size() const { return items_->size(); }
    bool empty() const { return items_->empty(); }
    T* operator[](size_t i) const { return static_cast<T*>((*items_)[i]); }

private:
    const std::vector<Component*>* items_;
};

// The parts of a frame, in the order Scene::Step runs them.
enum class FramePhase : uint8_t {
    kInput,       // start-up calls due, then the systems' frame start (layout, input)
    kPhysics,     // the physics steps: behaviours' steps, then the trigger physics
    kFrameSteps,  // behaviours' FrameStep
    kRoutines,    // routines whose wait is over
    kTweens,      // the systems after the routines (tweens)
    kLate,        // behaviours' LateFrameStep
    kRender,      // the systems' render pass (animators, effects, drawing)
    kDestroys,    // deferred destroys and the systems' frame end
    kDone,        // the frame is over
};
// Told as each part of a frame begins; for profilers and benchmarks.
using FramePhaseHook = void (*)(void* user, FramePhase phase);

// The one scene: its objects, templates, behaviours, routines, time, and the engine services.
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Objects. A new object is shown and has no components.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // A template: kept out of the scene (no calls, no physics), only cloned.
    SceneObject* CreateTemplate(std::string name);
    SceneObject* FindTemplate(std::string_view name) const;
    // Copies the whole subtree with components and design-field values; references that point
    // inside the original are re-pointed into the copy. Start-up calls run before it returns.
    SceneObject* Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject* Instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                             SceneObject* parent = nullptr);
    // Destroys the object and its subtree at the end of this frame, or after `delay` seconds.
    void Destroy(SceneObject* obj, float delay = 0);
    void Destroy(Component* c);
    // "/A/B/C" from the top, or a template name.
    SceneObject* Find(std::string_view path) const;
    const std::vector<SceneObject*>& Roots() const { return roots_; }
    const std::vector<SceneObject*>& Templates() const { return templates_; }
    // A block of the scene file beside its objects ("economy": {...}), as its JSON text; null when
    // the file has none. Set by the loader for the blocks the registry knows.
    const std::string* Block(std::string_view name) const {
        for (const auto& [n, text] : blocks_)
            if (n == name) return &text;
        return nullptr;
    }
    void SetBlock(std::string name, std::string text) {
        blocks_.emplace_back(std::move(name), std::move(text));
    }

    // Runs start-up calls of objects created so far (a loader calls this once the whole scene
    // and its references are in place).
    void AwakePending();

    // One frame of `dt` seconds.
    void Step(float dt);

    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    FramePacing& Pacing() { return pacing_; }
    Random& GetRandom() { return random_; }
    RoutineScheduler& Routines() { return *routines_; }

    // Services: engine parts reached by interface type (Tweens, Physics, Input, Preferences, ...).
    template <class T>
    void Provide(T* service) {
        const size_t s = SingletonSlot<std::remove_cv_t<T>>();
        if (s >= services_.size()) services_.resize(s + 1, nullptr);
        services_[s] = service;
    }
    template <class T>
    T* TryService() const {
        const size_t s = SingletonSlot<std::remove_cv_t<T>>();
        return s < services_.size() ? static_cast<T*>(services_[s]) : nullptr;
    }
    // The service; aborts with a message naming it when none was provided.
    template <class T>
    T& Service() const {
        T* s = TryService<T>();
        if (!s) MissingService(typeid(T).name());
        return *s;
    }
    // Systems are called in the order they were added, in each phase.
    void AddSystem(System* s) { systems_.push_back(s); }
    // Keeps an engine part alive as long as the scene.
    template <class T>
    T* Own(std::unique_ptr<T> p) {
        T* raw = p.get();
        owned_.push_back(std::shared_ptr<void>(std::move(p)));
        return raw;
    }

    // Managers: one published instance of a class per scene, so a relaunch in the same process
    // starts clean and two scenes can live side by side. Published in StartUp, withdrawn by the
    // destructor (only if still the one published).
    template <class T>
    T* Instance() const {
        size_t s = SingletonSlot<T>();
        return s < singletons_.size() ? static_cast<T*>(singletons_[s]) : nullptr;
    }
    template <class T>
    void Publish(T* instance) {
        size_t s = SingletonSlot<T>();
        if (s >= singletons_.size()) singletons_.resize(s + 1, nullptr);
        singletons_[s] = instance;
        ++publishedVersion_;
    }
    template <class T>
    void Unpublish(T* instance) {
        size_t s = SingletonSlot<T>();
        if (s < singletons_.size() && singletons_[s] == instance) {
            singletons_[s] = nullptr;
            ++publishedVersion_;
        }
    }
    // Changes whenever a manager is published or withdrawn.
    uint64_t PublishedVersion() const { return publishedVersion_; }

    size_t ObjectCount() const { return objects_.size() - deadObjects_; }
    // Behaviours standing in the list of one step (Behaviour::kFrame, kLate or kPhysics), for tests.
    size_t StepListed(uint8_t skipBit) const { return runnable_[RunnableIndex(skipBit)].size(); }

    // The scene's components of class T, kept up to date from the first call on.
    template <class T>
    ComponentList<T> ComponentsOf() {
        return ComponentList<T>(&Track(ComponentTypeIndex<T>(), &IsA<T>).items);
    }
    // Changes whenever the list of T gains or loses a component.
    template <class T>
    uint64_t ComponentsVersion() {
        return Track(ComponentTypeIndex<T>(), &IsA<T>).version;
    }
    // Objects holding a component of class T are watched: when such an object (or a parent) moves,
    // is shown or hidden, reparented, asked to be destroyed, or gains a watched component, it is
    // queued once for TakeChanged. For systems that keep their own state of those components.
    template <class T>
    void Watch() {
        WatchTracked(Track(ComponentTypeIndex<T>(), &IsA<T>));
    }
    // Hands out the watched objects changed since the last call (alive, world transform fresh).
    struct Changed {
        SceneObject* object;
        bool movedOnly;  // only its placement changed (not shown, parent, components, destroy)
    };
    void TakeChanged(std::vector<Changed>& out);
    // Whether a watched object changed since the last TakeChanged.
    bool ChangesPending() const { return !changed_.empty(); }
    void SetFramePhaseHook(FramePhaseHook hook, void* user) {
        phaseHook_ = hook;
        phaseUser_ = user;
    }
    // Changes whenever an object gets a new parent (so an order kept by hierarchy may be stale).
    uint64_t ReparentVersion() const { return reparentVersion_; }
    // Changes whenever an object that logs its placement (an interface object) gets a new parent.
    uint64_t PlacedReparentVersion() const { return placedReparentVersion_; }
    // Changes whenever an object is shown or hidden (so what is shown below it may have changed).
    uint64_t ShownVersion() const { return shownVersion_; }
    // The objects that log their placement (see SceneObject::LogPlacement) whose own position or
    // rotation was set since the last take, each once.
    bool PlacedPending() const { return !placedLog_.empty(); }
    void TakePlaced(std::vector<Handle<SceneObject>>& out);
    // Once asked for, every object whose world placement changes is logged (once per round),
    // for one keeper of state by placement (the engine's draw list); a round ends at each take.
    void LogMoves() { logMoves_ = true; }
    void TakeMoved(std::vector<Handle<SceneObject>>& out) {
        out.swap(movedLog_);
        movedLog_.clear();
        if (++moveRound_ == 0) moveRound_ = 1;
    }

private:
    friend class SceneObject;
    friend class Behaviour;
    // A small dense number per manager or service class (a type id, not game state).
    static size_t NextSingletonSlot();
    template <class T>
    static size_t SingletonSlot() {
        static const size_t slot = NextSingletonSlot();
        return slot;
    }
    [[noreturn]] static void MissingService(const char* name);
    struct Tracked {
        uint32_t index;
        bool (*is)(Component*);
        std::vector<Component*> items;  // null where a component was destroyed
        uint64_t version = 0;
        bool watched = false;
        size_t dead = 0;  // nulls in items
    };
    template <class T>
    static bool IsA(Component* c) {
        return c->As<T>() != nullptr;
    }
    Tracked& Track(uint32_t index, bool (*is)(Component*)) {
        if (index < trackedByIndex_.size() && trackedByIndex_[index] >= 0)
            return *tracked_[static_cast<size_t>(trackedByIndex_[index])];
        return AddTracked(index, is);
    }
    Tracked& AddTracked(uint32_t index, bool (*is)(Component*));
    void WatchTracked(Tracked& t);
    void QueueChanged(SceneObject* obj, bool moved = false);
    void NoteSubtreeChanged(SceneObject* obj);
    void Untrack(Component* c);
    void List(Tracked& t, Component* c);
    // Closes up the gaps of the lists with many, keeping the order.
    void CloseUpLists();
    void FreeDead(std::vector<SceneObject*>& dead);
    SceneObject* NewObject(std::string name);
    void Register(Component* c);
    void AwakeTree(SceneObject* obj);
    void StartPending();
    template <class F>
    void ForEachRunnable(uint8_t skipBit, F&& f);
    void Awake(Behaviour* b);
    // Each copied object with its copy, in the order they were made.
    struct CloneMap {
        std::vector<std::pair<const SceneObject*, SceneObject*>> pairs;
        std::vector<std::pair<const SceneObject*, SceneObject*>> sorted;  // by original, for big trees
        SceneObject* Find(const SceneObject* original) const;
    };
    struct CloneScratch;
    SceneObject* Clone(const SceneObject& original, SceneObject* parent);
    void CopyAllFields(const CloneMap& map);
    void CopyFields(Component& src, Component& dst, const CloneMap& map);
    void RunDeferredDestroys();
    void DestroyNow(SceneObject* obj);
    void CollectSubtree(SceneObject* obj, std::vector<SceneObject*>& out);
    SceneObject* CloneTree(const SceneObject& src, SceneObject* parent, CloneMap& map);

    std::vector<std::unique_ptr<SceneObject>> objects_;  // null where one was freed, until closed up
    size_t deadObjects_ = 0;
    std::vector<SceneObject*> roots_;
    std::vector<SceneObject*> templates_;
    std::vector<std::pair<std::string, std::string>> blocks_;
    // Behaviours that may override PhysicsStep, FrameStep and LateFrameStep, in creation order.
    std::vector<Behaviour*> runnable_[3];
    // Woken since the last pass: they go back into the lists they left, in creation order.
    std::vector<Behaviour*> woken_;
    // Parked behaviours shown again since the lists last took back the woken: each with the lists
    // it left, so that a pass under way still calls it where it stood.
    std::vector<std::pair<Behaviour*, uint8_t>> unparked_;
    void Unpark(Behaviour* b);
    uint64_t nextOrder_ = 1;
    void TakeBackWoken();
    // Behaviour's skip bits: kPhysics (4), kFrame (1), kLate (2).
    static size_t RunnableIndex(uint8_t skipBit) { return skipBit == 4 ? 0 : skipBit == 1 ? 1 : 2; }
    std::vector<Behaviour*> awakeQueue_;
    std::vector<Behaviour*> startQueue_;
    std::vector<Behaviour*> startWaiting_;  // room for those still waiting, kept between frames
    std::vector<Handle<SceneObject>> destroyQueue_;
    std::vector<Handle<Component>> componentDestroyQueue_;
    struct Delayed {
        double at;
        Handle<SceneObject> obj;
    };
    std::vector<Delayed> delayedDestroys_;
    std::vector<void*> services_;  // by class, as the managers
    std::vector<System*> systems_;
    std::vector<Component*> singletons_;
    std::vector<std::shared_ptr<void>> owned_;
    std::unique_ptr<RoutineScheduler> routines_;
    Time time_;
    FramePacing pacing_;
    Random random_;
    std::unique_ptr<CloneScratch> cloneScratch_;
    std::vector<std::unique_ptr<Tracked>> tracked_;
    std::vector<int> trackedByIndex_;  // by ComponentTypeIndex, -1 when not tracked
    std::vector<Handle<SceneObject>> changed_;
    uint64_t reparentVersion_ = 0;
    uint64_t publishedVersion_ = 0;
    uint64_t shownVersion_ = 0;
    bool logMoves_ = false;
    uint32_t moveRound_ = 1;
    std::vector<Handle<SceneObject>> movedLog_;
    std::vector<Handle<SceneObject>> placedLog_;
    uint64_t placedReparentVersion_ = 0;
    bool anyWatched_ = false;
    FramePhaseHook phaseHook_ = nullptr;
    void* phaseUser_ = nullptr;
    void Phase(FramePhase p) {
        if (phaseHook_) phaseHook_(phaseUser_, p);
    }
    double physicsAccumulator_ = 0;
    bool behavioursDirty_ = false;
};

inline Scene& Component::GetScene() const {
    return object_->GetScene();
}

template <class T>
T* Component::Instance() const {
    return GetScene().template Instance<T>();
}

}  // namespace netful
