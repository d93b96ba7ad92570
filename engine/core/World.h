#pragma once
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "common/Quat.h"
#include "common/Random.h"
#include "common/Vec3.h"
#include "engine/core/Behaviour.h"
#include "engine/core/DataPaths.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Time.h"

namespace engine::core {

struct WorldConfig {
    std::filesystem::path contentDir;  // holds project.json, scenes/, prefabs/
    bool headless = true;
    std::uint64_t seed = 1;
};

// One running game: its objects, time, subsystems, scenes and log. Several worlds
// can exist side by side (tests); nothing here is process-wide.
class World {
public:
    using Vec3 = common::Vec3;
    using Quat = common::Quat;

    // Reads project.json from the content folder; throws ContentError when it is bad.
    explicit World(WorldConfig config);
    World(WorldConfig config, ProjectSettings project);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const WorldConfig& config() const { return config_; }
    const ProjectSettings& project() const { return project_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Log& log() { return log_; }
    common::Random& random() { return random_; }
    SceneManager& scenes() { return *scenes_; }

    // ---- objects ----
    // A new empty object, live at once (its components wake as they are added).
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // A copy of a template's whole hierarchy. Awake/OnEnable run at once, Start before
    // the copy's first frame or fixed step. Null (and a log line) when the template is bad.
    GameObject* Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    // Deferred removal: at the end of the current update loop, or after `delay` seconds
    // of scaled time. OnDisable then OnDestroy; children go with their parent.
    void Destroy(GameObject& obj, float delay = 0);
    void Destroy(Component& c, float delay = 0);
    void DestroyImmediate(GameObject& obj);
    void DestroyImmediate(Component& c);
    // Keeps the object (moved to the root) across scene loads.
    void DontDestroyOnLoad(GameObject& obj);
    // Makes handles to `from`'s hierarchy reach the matching parts of `to` once `from`
    // is removed (children matched by name, components by type and order): a scene's
    // duplicate of a persistent object can give way to the running copy without
    // breaking that scene's references and button bindings.
    void ForwardReferences(GameObject& from, GameObject& to);

    // The first active object with this name ("a/b" walks down from a root object).
    GameObject* Find(std::string_view name) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_)
            if (includeInactive || o->activeInHierarchy())
                if (T* c = o->GetComponent<T>()) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (includeInactive || o->activeInHierarchy())
                for (T* c : o->GetComponents<T>()) out.push_back(c);
        return out;
    }
    // Live components of exactly type T (not of types derived from it), in the order they
    // were added: a registry kept on add and remove, for frame code that needs a service
    // without scanning every object.
    template <class T>
    std::vector<T*> ComponentsOfType() const {
        std::vector<T*> out;
        if (auto it = byType_.find(typeid(T)); it != byType_.end())
            for (Component* c : it->second)
                if (c && !c->destroyed_) out.push_back(static_cast<T*>(c));
        return out;
    }
    // The first of them that is enabled on an active object, or null.
    template <class T>
    T* FirstActiveOfType() const {
        if (auto it = byType_.find(typeid(T)); it != byType_.end())
            for (Component* c : it->second)
                if (c && !c->destroyed_ && c->isActiveAndEnabled()) return static_cast<T*>(c);
        return nullptr;
    }
    // Every live object, in creation order (children included).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> rootObjects() const;

    // Loads content/prefabs/NAME.json once and keeps it; throws ContentError when bad.
    Prefab LoadPrefab(std::string_view name);

    // ---- the frame loop ----
    // Runs one frame of `realDeltaSeconds` real time (see Time for the scaling rules).
    void Step(float realDeltaSeconds);
    // Runs `frames` frames of `dt` each.
    void Run(int frames, float dt);
    // Set by the game (quit button) or the window; the runner stops after this frame.
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Told by the platform's event pump (tests tell it directly): passes the notice to
    // every subsystem (see Subsystem::OnAppLifecycle). Going into the background twice,
    // or coming back without having left, is a no-op.
    void NotifyAppLifecycle(AppLifecycle what);
    // Between EnterBackground and EnterForeground.
    bool appInBackground() const { return appInBackground_; }

    // ---- subsystems and services ----
    template <class T, class... Args>
    T& AddSubsystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        services_[typeid(T)] = &ref;
        subsystems_.push_back(std::move(s));
        return ref;
    }
    // Makes an object reachable through Get<T>() without handing over ownership.
    template <class T>
    void Provide(T* service) {
        if (service) services_[typeid(T)] = service;
        else services_.erase(typeid(T));
    }
    template <class T>
    T* Get() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // ---- used by behaviours and the loader ----
    void ScheduleInvoke(Behaviour& b, std::string_view op, float delay, float period);
    void CancelInvokes(const Behaviour& b, std::string_view op);  // empty op: all
    bool IsInvoking(const Behaviour& b, std::string_view op) const;
    RoutineId StartRoutine(Behaviour& owner, Routine r);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Behaviour& owner);
    size_t pendingInvokeCount() const { return invokes_.size(); }
    size_t routineCount() const { return routines_.size(); }

    // Makes staged (not yet live) objects part of the world: Awake and OnEnable for
    // each active component, Start queued. `roots` come with their children.
    void Adopt(std::vector<std::unique_ptr<GameObject>> staged, const std::vector<GameObject*>& roots);

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class SceneManager;

    struct Invoke {
        Ref<Behaviour> target;
        const OpInfo* op;
        void* self;
        std::string name;
        double due;
        float period;  // < 0: once
        bool cancelled = false;
    };
    struct RoutineEntry {
        RoutineId id = 0;
        Ref<Behaviour> owner;
        std::unique_ptr<Routine> routine;
        Routine::Wait wait = Routine::Wait::None;
        double resumeAt = 0;
        std::uint64_t frame = 0;
        std::shared_ptr<bool> done = std::make_shared<bool>(false);
        std::shared_ptr<bool> childDone;  // set while waiting for a nested routine
        bool stopped = false;
    };
    struct PendingDestroy {
        Ref<Object> target;
        bool isObject;
        double due;
    };

    GameObject* InstantiateAt(const Prefab& prefab, std::optional<std::pair<Vec3, Quat>> pose, Transform* parent);
    void OnComponentAttached(Component& c);
    void SendActivation(const std::vector<GameObject*>& changed, bool nowActive);
    void NotifyEnabled(Component& c, bool on);
    void RunPendingStarts();
    void RunInvokes(double now);
    void ResumeRoutines(bool fixedPhase);
    void Advance(RoutineEntry& e);
    void FinishRoutine(RoutineEntry& e);
    void ProcessDestroys(double now);
    void RemoveObjectNow(GameObject& obj);
    void RemoveObjectsNow(const std::vector<GameObject*>& roots);
    void RemoveComponentNow(Component& c);
    void CompactBehaviours();
    void Register(Component& c);
    // Into the type registry and, for a behaviour, the frame loop's list.
    void Enlist(Component& c);
    void Unregister(Component& c);
    void UnloadSceneObjects();

    WorldConfig config_;
    ProjectSettings project_;
    Time time_;
    Log log_;
    common::Random random_;
    std::unique_ptr<SceneManager> scenes_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_;
    bool behavioursDirty_ = false;
    std::unordered_map<std::type_index, std::vector<Component*>> byType_;  // nulls until compacted
    bool byTypeDirty_ = false;
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<Invoke> invokes_;
    bool invokesDirty_ = false;
    std::list<RoutineEntry> routines_;
    RoutineId nextRoutine_ = 0;
    std::vector<PendingDestroy> destroys_;
    std::map<std::string, Prefab, std::less<>> prefabs_;

    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    std::unordered_map<std::type_index, void*> services_;
    bool quitRequested_ = false;
    bool appInBackground_ = false;
};

}  // namespace engine::core
