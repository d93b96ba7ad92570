/*
 * Runs a scene of game objects: creates and wakes them, steps them frame by frame, and takes them
 * down again. Objects are owned by one list, while behaviours and the per-type registry hold plain
 * pointers whose slots each component remembers. Step drives everything in a fixed order: starts,
 * fixed steps, updates, routines, delayed calls, queued destroys, late updates, rendering, then
 * scene switches. Removal during a frame leaves null slots in the pointer lists, and
 * CompactBehaviours closes them at the end of Step. Callbacks may create or remove almost
 * anything, so most loops work on snapshots, handles or indices rather than live iterators.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include "engine/core/SceneLoader.h"

namespace engine::core {

namespace {
// Drops the empty slots of a list whose entries know their own slot. Only the entries
// after the first empty slot move, so a frame that lost a few recent objects (spent
// bullets) touches those few, not every entry.
template <class T>
void CloseUp(std::vector<T*>& list, size_t T::*slot) {
    // With [A, null, B, null, C], out starts at slot 1, B moves to slot 1 and C to slot 2, and the
    // erase leaves three entries. A list without nulls gives out == end and nothing is written.
    auto out = std::find(list.begin(), list.end(), nullptr);
    for (auto it = out; it != list.end(); ++it)
        if (*it) {
            (*it)->*slot = static_cast<size_t>(out - list.begin());
            *out++ = *it;
        }
    list.erase(out, list.end());
}
}  // namespace

World::World(WorldConfig config) : World(config, ProjectSettings::ForContent(config.contentDir)) {}

World::World(WorldConfig config, ProjectSettings project)
    : config_(std::move(config)), project_(std::move(project)), random_(config_.seed) {
    // The project's step length replaces the default in time_ before the scene manager is created
    // with this world.
    time_.fixedDeltaTime = project_.fixedDeltaTime;
    scenes_ = std::make_unique<SceneManager>(*this);
}

World::~World() {
    // Objects go first (their OnDisable/OnDestroy may still reach subsystems), then
    // routines, then the subsystems in reverse order of installation. Subsystems hear
    // of it first so that they can skip per-object work for a world that is ending.
    for (auto& s : subsystems_) s->OnSceneUnloading(*this);
    // Persistent roots are included here, unlike in UnloadSceneObjects, because nothing outlives
    // the world.
    std::vector<GameObject*> roots = rootObjects();
    RemoveObjectsNow(roots);
    // Cleared only after the objects, since removing them still walks this list through
    // StopRoutines.
    routines_.clear();
    invokes_.clear();
    while (!subsystems_.empty()) subsystems_.pop_back();
}

// ---------------------------------------------------------------- objects

GameObject& World::CreateObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *obj;
    ref.live_ = true;
    ref.index_ = objects_.size();
    objects_.push_back(std::move(obj));
    // The parent is set before activity is worked out, so an object created under an inactive
    // parent starts inactive. Passing false keeps the local pose, so the object follows its new
    // parent.
    if (parent) ref.transform().SetParent(parent, false);
    ref.UpdateActiveInHierarchy();
    return ref;
}

// Takes over objects that were built outside the world. Every one of them is marked live, listed
// and registered before the first root is activated, so an Awake can already find its siblings and
// children.
void World::Adopt(std::vector<std::unique_ptr<GameObject>> staged, const std::vector<GameObject*>& roots) {
    for (auto& o : staged) {
        o->live_ = true;
        // The transform is left out of the registry and the behaviour list here; the other
        // components get their slots.
        for (auto& c : o->components_)
            if (c.get() != &o->transform()) Enlist(*c);
        o->index_ = objects_.size();
        objects_.push_back(std::move(o));
    }
    for (GameObject* r : roots) r->UpdateActiveInHierarchy();
}

GameObject* World::Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent) {
    return InstantiateAt(prefab, std::make_pair(position, rotation), parent);
}

GameObject* World::Instantiate(const Prefab& prefab, Transform* parent) {
    return InstantiateAt(prefab, std::nullopt, parent);
}

// Builds the prefab apart from the world, places it, and only then adopts it, so its components
// wake at their final parent and pose. Content errors are logged and give null, while other
// exceptions pass through to the caller.
GameObject* World::InstantiateAt(const Prefab& prefab, std::optional<std::pair<Vec3, Quat>> pose, Transform* parent) {
    if (!prefab) {
        log_.Line("Instantiate: the template is empty");
        return nullptr;
    }
    try {
        SceneBuilder builder(*this, prefab.shared(), "prefabs/" + prefab.name() + ".json", true);
        builder.BuildAll();
        // Read before TakeObjects hands over ownership; the pointers stay good because moving a
        // unique_ptr does not move its object.
        auto roots = builder.roots();
        auto objs = builder.TakeObjects();
        GameObject* root = roots.at(0);
        if (parent) root->transform().SetParent(parent, false);
        // Comes after SetParent because this is a world pose: the local pose is derived from the
        // parent that is set by now.
        if (pose) root->transform().SetPositionAndRotation(pose->first, pose->second);
        Adopt(std::move(objs), roots);
        return root;
    } catch (const ContentError& e) {
        log_.Line(std::string("Instantiate: ") + e.what());
        return nullptr;
    }
}

// Returns the cached template or reads and checks it once. Unlike Instantiate, it throws
// ContentError for a bad name, a missing file or bad content, so the caller must be ready to catch
// it.
Prefab World::LoadPrefab(std::string_view name) {
    if (auto it = prefabs_.find(name); it != prefabs_.end()) return it->second;
    const std::string n(name);
    // A name is a bare file stem: "crate" is accepted, while "props/crate" and "../crate" throw.
    if (n.empty() || n.find("..") != std::string::npos || n.find('/') != std::string::npos)
        throw ContentError("bad template name \"" + n + "\"");
    const auto file = config_.contentDir / "prefabs" / (n + ".json");
    if (!std::filesystem::exists(file)) throw ContentError("unknown template \"" + n + "\" (no " + file.string() + ")");
    Prefab p(n, ReadJsonFile(file));
    // Cached before it is checked so that a template may refer to itself.
    prefabs_.emplace(n, p);
    try {
        // A trial build that shows content errors at load time. Its objects are never adopted, so
        // they do not enter objects_ and none of them is activated by this function.
        SceneBuilder check(*this, p.shared(), "prefabs/" + n + ".json", true);
        check.BuildAll();
    } catch (...) {
        // Without this, the next load would return the broken template from the cache instead of
        // reporting the error again.
        prefabs_.erase(n);
        throw;
    }
    return p;
}

// Only queues the object; ProcessDestroys removes it in a later phase once its due time has come.
// At time 10 a delay of 2.5 gives a due time of 12.5, and a negative delay counts as 0. The
// pending mark is set only when there is no delay.
void World::Destroy(GameObject& obj, float delay) {
    if (delay <= 0) obj.destroyPending_ = true;
    destroys_.push_back({Ref<Object>(static_cast<Object*>(&obj)), true, time_.now() + std::max(0.0f, delay)});
}

void World::Destroy(Component& c, float delay) {
    if (dynamic_cast<Transform*>(&c)) {
        log_.Line("Destroy: a transform cannot be removed from its object; destroy the object instead");
        return;
    }
    // The false flag tells ProcessDestroys to cast the stored Object back to Component rather than
    // to GameObject.
    destroys_.push_back({Ref<Object>(static_cast<Object*>(&c)), false, time_.now() + std::max(0.0f, delay)});
}

void World::DestroyImmediate(GameObject& obj) { RemoveObjectNow(obj); }
void World::DestroyImmediate(Component& c) { RemoveComponentNow(c); }

// Makes handles to `from`, its components and its matching descendants lead to their counterparts
// under `to`. Parts without a counterpart are not forwarded.
void World::ForwardReferences(GameObject& from, GameObject& to) {
    // A life token forwarded to itself would make a cycle.
    if (&from == &to) return;
    from.lifeToken()->forward = to.lifeToken();
    const auto& target = to.components();
    for (size_t i = 0; i < from.components().size(); ++i) {
        Component& c = *from.components()[i];
        // The n-th component of this type on `from` stands for the n-th one on `to`.
        size_t ordinal = 0;
        // Types are compared exactly, not by base class. If `from` holds two colliders of one type
        // and `to` holds one, the first has ordinal 0 and is forwarded; the second has ordinal 1,
        // finds no match and stays as it is.
        for (size_t j = 0; j < i; ++j) ordinal += typeid(*from.components()[j]) == typeid(c);
        for (const auto& t : target)
            if (typeid(*t) == typeid(c) && ordinal-- == 0) {
                c.lifeToken()->forward = t->lifeToken();
                break;
            }
    }
    // Each child of `to` is matched at most once, so children sharing a name pair up in sibling
    // order instead of all leading to the first one.
    std::vector<bool> taken(static_cast<size_t>(to.transform().childCount()), false);
    for (int i = 0; i < from.transform().childCount(); ++i) {
        GameObject& child = from.transform().GetChild(i)->gameObject();
        for (int j = 0; j < to.transform().childCount(); ++j) {
            GameObject& match = to.transform().GetChild(j)->gameObject();
            if (!taken[static_cast<size_t>(j)] && match.name == child.name) {
                taken[static_cast<size_t>(j)] = true;
                ForwardReferences(child, match);
                break;
            }
        }
    }
}

void World::DontDestroyOnLoad(GameObject& obj) {
    // UnloadSceneObjects looks at the persistent mark on roots only, so the object has to become a
    // root for the mark to count. Its world pose is kept, and its children stay with it.
    if (obj.transform().parent()) obj.transform().SetParent(nullptr, true);
    obj.persistent_ = true;
}

std::vector<GameObject*> World::rootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->transform().parent()) out.push_back(o.get());
    return out;
}

// A plain name returns the first active object in list order, at any depth. A path such as
// "Arena/Gate/Lock" takes "Arena" as an active root and walks "Gate/Lock" below it; if that fails,
// the next root of the same name is tried.
GameObject* World::Find(std::string_view name) const {
    const auto slash = name.find('/');
    if (slash == std::string_view::npos) {
        for (auto& o : objects_)
            if (o->activeInHierarchy() && o->name == name) return o.get();
        return nullptr;
    }
    std::string_view first = name.substr(0, slash), rest = name.substr(slash + 1);
    for (auto& o : objects_)
        if (!o->transform().parent() && o->activeInHierarchy() && o->name == first)
            if (Transform* t = o->transform().Find(rest); t && t->gameObject().activeInHierarchy())
                return &t->gameObject();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->activeInHierarchy() && o->tag == tag) out.push_back(o.get());
    return out;
}

// ---------------------------------------------------------------- lifecycle

void World::Register(Component& c) {
    // The key is the component's dynamic type, so a list holds objects of exactly that class and
    // none of its subclasses.
    auto& list = byType_[typeid(c)];
    c.registrySlot_ = list.size();
    list.push_back(&c);
}

void World::Unregister(Component& c) {
    auto it = byType_.find(typeid(c));
    // A component that was never registered, or was already unregistered, fails one of these
    // checks and nothing changes.
    if (it == byType_.end() || c.registrySlot_ >= it->second.size() || it->second[c.registrySlot_] != &c) return;
    // The slot is emptied rather than erased, so the slots remembered by the other components stay
    // right until CloseUp renumbers them.
    it->second[c.registrySlot_] = nullptr;
    byTypeDirty_ = true;
}

void World::Enlist(Component& c) {
    Register(c);
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        // A behaviour keeps two separate positions: this one in the update list, and registrySlot_
        // in the list of its type.
        b->loopIndex_ = behaviours_.size();
        behaviours_.push_back(b);
    }
}

void World::OnComponentAttached(Component& c) {
    Enlist(c);
    GameObject& go = c.gameObject();
    // On an inactive object the component is listed but not woken; SendActivation wakes it when
    // the object becomes active.
    if (!go.activeInHierarchy()) return;
    // Awake may destroy this very component or its object, so the handle is tested before c or go
    // is touched again.
    Ref<Component> alive(&c);
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    if (alive && c.enabled_ && go.activeInHierarchy() && !c.enabledNotified_) NotifyEnabled(c, true);
}

// Keeps OnEnable and OnDisable strictly alternating. The flag changes before the callback, so a
// nested call for the same state returns at once.
void World::NotifyEnabled(Component& c, bool on) {
    if (on) {
        if (c.enabledNotified_) return;
        c.enabledNotified_ = true;
        c.OnEnable();
        // Enabling twice before the first Start queues two entries; RunPendingStarts skips the
        // second because started_ is set by then.
        if (auto* b = dynamic_cast<Behaviour*>(&c); b && !b->started_) pendingStart_.emplace_back(b);
    } else {
        if (!c.enabledNotified_) return;
        c.enabledNotified_ = false;
        c.OnDisable();
    }
}

// Tells the components of each changed object about its new state. Handles are held because a
// callback may remove objects further down the list, and the object's state is read again for
// every component because a callback may also switch it back.
void World::SendActivation(const std::vector<GameObject*>& changed, bool nowActive) {
    std::vector<Ref<GameObject>> objs(changed.begin(), changed.end());
    for (auto& ref : objs) {
        GameObject* o = ref.get();
        if (!o) continue;
        // Snapshot: callbacks may add components.
        std::vector<Ref<Component>> comps;
        for (auto& c : o->components_) comps.emplace_back(c.get());
        for (auto& cr : comps) {
            Component* c = cr.get();
            // A callback may have removed the object at once (DestroyImmediate); its
            // handles may then lead to a stand-in (ForwardReferences), not to `o`.
            if (ref.get() != o) break;
            if (!c || c->destroyed_) continue;
            if (nowActive) {
                // The object was switched off again by a callback, so the remaining components
                // must not be woken by this pass.
                if (!o->activeInHierarchy()) break;
                if (!c->awoken_) {
                    c->awoken_ = true;
                    c->Awake();
                }
                // The handle is compared with c rather than just tested for null, since after a
                // removal it may lead to a different component.
                if (cr.get() == c && ref.get() == o && c->enabled_ && o->activeInHierarchy()) NotifyEnabled(*c, true);
            } else {
                if (o->activeInHierarchy()) break;
                NotifyEnabled(*c, false);
                if (cr.get() != c) continue;
                // Routines stop on deactivation even when the behaviour itself was disabled and so
                // got no OnDisable.
                if (auto* b = dynamic_cast<Behaviour*>(c)) StopRoutines(*b);
            }
        }
    }
}

void World::RunPendingStarts() {
    if (pendingStart_.empty()) return;
    // The batch is taken out first, so behaviours enabled by a Start are queued for the next call
    // and do not disturb this loop.
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& r : batch) {
        Behaviour* b = r.get();
        if (!b || b->started_ || b->destroyed_) continue;
        // A behaviour disabled before its Start gets it when it is enabled again.
        if (!b->isActiveAndEnabled()) continue;
        b->started_ = true;
        b->Start();
    }
}

// Runs the farewell callbacks, unhooks the component from every list and frees it. The reference
// is dead once this returns.
void World::RemoveComponentNow(Component& c) {
    if (c.destroyed_ || dynamic_cast<Transform*>(&c)) return;
    NotifyEnabled(c, false);
    if (auto* b = dynamic_cast<Behaviour*>(&c)) StopRoutines(*b);
    // A component that never woke gets no OnDestroy, so the two callbacks stay paired.
    if (c.awoken_) c.OnDestroy();
    c.destroyed_ = true;
    Unregister(c);
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        // Step may be looping over behaviours_ by index right now, so the slot is emptied and left
        // for CompactBehaviours.
        behaviours_[b->loopIndex_] = nullptr;
        behavioursDirty_ = true;
        std::erase(c.gameObject().behaviours_, b);
    }
    // The transform caches plain pointers to listening components; they must be forgotten before
    // the erase below frees this one.
    c.gameObject().transform().ForgetListeners();
    auto& v = c.gameObject().components_;
    auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == &c; });
    if (it != v.end()) v.erase(it);
}

void World::RemoveObjectNow(GameObject& obj) { RemoveObjectsNow({&obj}); }

void World::RemoveObjectsNow(const std::vector<GameObject*>& roots) {
    // Collect whole subtrees (parents before children), skipping what is already going.
    std::vector<GameObject*> doomed;
    std::unordered_set<GameObject*> seen;
    auto collect = [&](auto& self, GameObject& o) -> void {
        // Roots may overlap: given a parent and its own child, the child is collected once, under
        // the parent.
        if (!seen.insert(&o).second) return;
        doomed.push_back(&o);
        for (Transform* c : o.transform().children()) self(self, c->gameObject());
    };
    for (GameObject* r : roots)
        if (r && r->live_) collect(collect, *r);
    if (doomed.empty()) return;

    std::vector<Ref<GameObject>> refs(doomed.begin(), doomed.end());
    // Marked before any callback runs, so a nested removal that names one of these objects finds
    // it not live and skips it.
    for (GameObject* o : doomed) o->live_ = false;
    // OnDisable everywhere first, then OnDestroy, as when a hierarchy goes away at once.
    for (auto& r : refs)
        if (GameObject* o = r.get()) {
            o->activeInHierarchy_ = false;
            // The size is read again on each turn because a callback may add components to the
            // object.
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (c->destroyed_) continue;
                NotifyEnabled(*c, false);
                if (auto* b = dynamic_cast<Behaviour*>(c)) StopRoutines(*b);
            }
        }
    for (auto& r : refs)
        if (GameObject* o = r.get())
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (c->destroyed_) continue;
                if (c->awoken_) c->OnDestroy();
                c->destroyed_ = true;
                Unregister(*c);
                if (auto* b = dynamic_cast<Behaviour*>(c)) {
                    behaviours_[b->loopIndex_] = nullptr;
                    behavioursDirty_ = true;
                }
            }
    // No callback runs from here on, so the marks below are this call's alone. The list is
    // closed up only from the first marked object, so that removing a few recent objects
    // (spent bullets) costs those few, not the whole world.
    size_t first = objects_.size();
    for (auto& r : refs)
        if (GameObject* o = r.get()) {
            o->dying_ = true;
            first = std::min(first, o->index_);
            // Unhook from a parent that stays.
            if (Transform* p = o->transform().parent(); p && !seen.count(&p->gameObject()))
                p->DropChild(&o->transform());
        }
    // Children first so that no transform points at a freed parent while it goes.
    std::vector<std::unique_ptr<GameObject>> dying;
    // With [A, B, C, D] and B dying, first is 1: A is not touched, C takes index 1, D takes index
    // 2, and the list shrinks to three.
    size_t kept = first;
    for (size_t i = first; i < objects_.size(); ++i) {
        if (objects_[i]->dying_) {
            dying.push_back(std::move(objects_[i]));
            continue;
        }
        objects_[i]->index_ = kept;
        if (kept != i) objects_[kept] = std::move(objects_[i]);
        ++kept;
    }
    objects_.resize(kept);
    for (auto it = dying.rbegin(); it != dying.rend(); ++it) it->reset();
}

void World::ProcessDestroys(double now) {
    // Callbacks may queue further destroys that are already due, so the queue is worked through
    // again, at most 8 times per phase. That bound keeps objects that go on destroying others from
    // hanging the frame; what remains waits for the next phase.
    for (int guard = 0; guard < 8 && !destroys_.empty(); ++guard) {
        std::vector<PendingDestroy> due;
        std::erase_if(destroys_, [&](PendingDestroy& d) {
            if (!d.target) return true;
            if (d.due > now) return false;
            due.push_back(d);
            return true;
        });
        if (due.empty()) return;
        std::vector<GameObject*> objs;
        for (auto& d : due) {
            // Asked again because removing an earlier entry may have taken this target with it.
            Object* t = d.target.get();
            if (!t) continue;
            if (d.isObject) objs.push_back(static_cast<GameObject*>(t));
            else RemoveComponentNow(*static_cast<Component*>(t));
        }
        // Objects go as one batch, so all of them get OnDisable before the first OnDestroy.
        RemoveObjectsNow(objs);
    }
}

// Must not run inside a loop over behaviours_: those loops fix their count up front and would read
// past the end of a shortened list.
void World::CompactBehaviours() {
    if (byTypeDirty_) {
        for (auto& [type, list] : byType_) CloseUp(list, &Component::registrySlot_);
        byTypeDirty_ = false;
    }
    if (!behavioursDirty_) return;
    CloseUp(behaviours_, &Behaviour::loopIndex_);
    behavioursDirty_ = false;
}

void World::UnloadSceneObjects() {
    std::vector<GameObject*> roots;
    // Only the root's mark counts; descendants stay or go with it.
    for (auto& o : objects_)
        if (!o->transform().parent() && !o->persistent_) roots.push_back(o.get());
    RemoveObjectsNow(roots);
    destroys_.clear();
}

// ---------------------------------------------------------------- delayed calls

void World::ScheduleInvoke(Behaviour& b, std::string_view op, float delay, float period) {
    // The operation is looked up when the call is scheduled, so an unknown name or one that takes
    // an argument is logged now and nothing is queued.
    void* self = b.type() && b.type()->fromComponent ? b.type()->fromComponent(&b) : nullptr;
    const OpInfo* info = self ? b.type()->FindOp(op, self) : nullptr;
    if (!info || info->arg != ArgKind::None) {
        log_.Line("Invoke: " + (b.type() ? b.type()->name : std::string("behaviour")) + " has no operation \"" +
                  std::string(op) + "\" without arguments");
        return;
    }
    invokes_.push_back(
        {Ref<Behaviour>(&b), info, self, std::string(op), time_.now() + std::max(0.0f, delay), period});
}

// An empty op matches every call of the behaviour; otherwise only calls of that name are dropped.
void World::CancelInvokes(const Behaviour& b, std::string_view op) {
    for (auto& i : invokes_)
        if (i.target.get() == &b && (op.empty() || i.name == op)) i.cancelled = true;
    std::erase_if(invokes_, [](const Invoke& i) { return i.cancelled; });
}

bool World::IsInvoking(const Behaviour& b, std::string_view op) const {
    for (auto& i : invokes_)
        if (!i.cancelled && i.target.get() == &b && (op.empty() || i.name == op)) return true;
    return false;
}

void World::RunInvokes(double now) {
    if (invokes_.empty()) return;
    // Due calls in order of their due time; calls scheduled meanwhile wait for the next phase.
    std::vector<size_t> due;
    for (size_t i = 0; i < invokes_.size(); ++i)
        if (!invokes_[i].cancelled && invokes_[i].due <= now) due.push_back(i);
    // The stable sort keeps calls with equal due times in the order they were scheduled.
    std::stable_sort(due.begin(), due.end(), [&](size_t a, size_t b) { return invokes_[a].due < invokes_[b].due; });
    // Calls are copied out before any runs, because a called operation may schedule or cancel and
    // so change invokes_ underneath.
    std::vector<std::pair<Ref<Behaviour>, std::pair<const OpInfo*, void*>>> calls;
    for (size_t i : due) {
        Invoke& inv = invokes_[i];
        calls.push_back({inv.target, {inv.op, inv.self}});
        // The period is added to the old due time, not to now, so the rhythm does not drift. A
        // call due at 1.0 with period 0.5, first seen at 2.1, runs once and is next due at 1.5; it
        // catches up one call per pass.
        if (inv.period > 0) inv.due += inv.period;
        else inv.cancelled = true;
    }
    std::erase_if(invokes_, [](const Invoke& i) { return i.cancelled || !i.target; });
    for (auto& [target, call] : calls)
        if (target) call.first->call(call.second, OpArg{});
}

// ---------------------------------------------------------------- routines

RoutineId World::StartRoutine(Behaviour& owner, Routine r) {
    if (!r.valid()) return 0;
    if (!owner.gameObject().activeInHierarchy() || owner.destroyed_) {
        log_.Line("StartCoroutine: \"" + owner.name() + "\" is inactive; the routine does not start");
        return 0;
    }
    RoutineEntry& e = routines_.emplace_back();
    e.id = ++nextRoutine_;
    e.owner = Ref<Behaviour>(&owner);
    e.routine = std::make_unique<Routine>(std::move(r));
    const RoutineId id = e.id;
    // The routine runs up to its first wait before StartRoutine returns, so its opening part takes
    // effect in the caller's own call.
    Advance(e);
    return id;
}

// Only marks the entry; ResumeRoutines erases it at the end of a pass, so this may be called while
// the list is being walked. The done flag releases a parent waiting on this routine, whether it
// ended or was stopped.
void World::FinishRoutine(RoutineEntry& e) {
    e.stopped = true;
    *e.done = true;
}

// Runs the routine to its next wait and records what it waits for.
void World::Advance(RoutineEntry& e) {
    e.childDone.reset();
    e.routine->resume();
    if (e.routine->done()) {
        FinishRoutine(e);
        return;
    }
    auto& p = e.routine->promise();
    e.wait = p.wait;
    e.frame = time_.frameCount;
    switch (p.wait) {
        // Uses game time, so the wait stretches with timeScale: at time 10, a wait of 2 seconds is
        // ready once the time reaches 12.
        case Routine::Wait::Seconds: e.resumeAt = time_.time + p.seconds; break;
        case Routine::Wait::Child: {
            Routine child = std::move(*p.child);
            p.child.reset();
            // Adding an entry leaves e valid, because list nodes do not move. The child shares the
            // parent's owner and so ends with it.
            RoutineEntry& c = routines_.emplace_back();
            c.id = ++nextRoutine_;
            c.owner = e.owner;
            c.routine = std::make_unique<Routine>(std::move(child));
            e.childDone = c.done;
            Advance(c);
            break;
        }
        default: break;
    }
}

void World::StopRoutine(RoutineId id) {
    for (auto& e : routines_)
        if (e.id == id) FinishRoutine(e);
}

void World::StopRoutines(const Behaviour& owner) {
    for (auto& e : routines_)
        if (e.owner.get() == &owner) FinishRoutine(e);
}

void World::ResumeRoutines(bool fixedPhase) {
    // Routines started during the pass are not in the snapshot and wait for the next one. A child
    // sits behind its parent in the list, so a parent sees its child's end one pass later.
    std::vector<RoutineEntry*> snapshot;
    for (auto& e : routines_) snapshot.push_back(&e);
    for (RoutineEntry* e : snapshot) {
        if (e->stopped) continue;
        Behaviour* owner = e->owner.get();
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            // An inactive or vanished owner ends the routine for good; activating the object again
            // does not resume it.
            FinishRoutine(*e);
            continue;
        }
        bool ready = false;
        switch (e->wait) {
            case Routine::Wait::Fixed: ready = fixedPhase; break;
            // The frame check keeps a routine from being resumed twice within the frame in which
            // it began to wait.
            case Routine::Wait::Frame: ready = !fixedPhase && time_.frameCount > e->frame; break;
            case Routine::Wait::Seconds:
                ready = !fixedPhase && time_.frameCount > e->frame && time_.time >= e->resumeAt;
                break;
            case Routine::Wait::Until: ready = !fixedPhase && e->routine->promise().until(); break;
            case Routine::Wait::Child: ready = !fixedPhase && e->childDone && *e->childDone; break;
            case Routine::Wait::None: ready = !fixedPhase; break;
        }
        if (ready) Advance(*e);
    }
    routines_.remove_if([](const RoutineEntry& e) { return e.stopped; });
}

// ---------------------------------------------------------------- the frame

void World::NotifyAppLifecycle(AppLifecycle what) {
    switch (what) {
        case AppLifecycle::EnterBackground:
            // A repeated notice is ignored, so subsystems see background and foreground alternate.
            // They go to the background in reverse order of installation and come back in forward
            // order.
            if (appInBackground_) return;
            appInBackground_ = true;
            log_.Line("app: entering the background");
            for (size_t i = subsystems_.size(); i-- > 0;) subsystems_[i]->OnAppLifecycle(*this, what);
            return;
        case AppLifecycle::EnterForeground:
            if (!appInBackground_) return;
            appInBackground_ = false;
            log_.Line("app: back in the foreground");
            break;
        case AppLifecycle::LowMemory: log_.Line("app: low memory"); break;
    }
    for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->OnAppLifecycle(*this, what);
}

void World::Step(float realDeltaSeconds) {
    Time& t = time_;
    t.unscaledDeltaTime = realDeltaSeconds;
    t.unscaledTime += realDeltaSeconds;
    // The frame limit may not be shorter than one fixed step.
    if (t.maxDeltaTime < t.fixedDeltaTime) t.maxDeltaTime = t.fixedDeltaTime;
    // A real delta of 0.5 with a limit of 0.1 and a timeScale of 0.5 gives a deltaTime of 0.05,
    // while unscaledTime still advances by the full 0.5.
    const float frameDt = std::min(realDeltaSeconds, t.maxDeltaTime);
    t.deltaTime = frameDt * t.timeScale;
    t.time += t.deltaTime;
    ++t.frameCount;

    for (auto& s : subsystems_) s->OnFrameStart(*this);
    RunPendingStarts();

    // Fixed steps run at the start of the frame; a tiny tolerance keeps sums of
    // scaled frame times from missing a step by a rounding error.
    while (t.fixedTime + t.fixedDeltaTime <= t.time + 1e-7) {
        // With a fixed step of 0.02 and fixedTime at 0, a frame reaching 0.05 runs the steps 0.02
        // and 0.04 and leaves 0.06 for later. Within a step, time and deltaTime show the fixed
        // values, so the frame's own are saved here and put back at the end.
        const double frameTime = t.time;
        const float frameDelta = t.deltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.time = t.fixedTime;
        t.deltaTime = t.fixedDeltaTime;
        t.inFixedStep = true;
        // The count is fixed up front, so behaviours added by a callback wait for the next loop.
        // Indexing survives a reallocation of the list, and null slots are behaviours removed
        // earlier in the frame.
        for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
            Behaviour* b = behaviours_[i];
            if (b && b->started_ && b->isActiveAndEnabled()) b->FixedUpdate();
        }
        for (auto& s : subsystems_) s->OnFixedStep(*this);
        ResumeRoutines(true);
        RunInvokes(t.fixedTime);
        ProcessDestroys(t.fixedTime);
        RunPendingStarts();
        t.inFixedStep = false;
        t.time = frameTime;
        t.deltaTime = frameDelta;
    }

    for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->isActiveAndEnabled()) b->Update();
    }
    // Follows every Update, so a routine sees the results of the whole update pass, and destroys
    // asked for by updates, routines or calls are carried out together afterwards.
    ResumeRoutines(false);
    RunInvokes(t.time);
    ProcessDestroys(t.time);
    RunPendingStarts();

    // Runs between Update and LateUpdate, so a LateUpdate can adjust what the subsystems did here
    // before OnPoseDone.
    for (auto& s : subsystems_) s->OnAnimate(*this);
    for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->isActiveAndEnabled()) b->LateUpdate();
    }
    for (auto& s : subsystems_) s->OnPoseDone(*this);
    RunPendingStarts();
    RunInvokes(t.time);
    for (auto& s : subsystems_) s->OnLateFrame(*this);
    // Objects whose destroy is due go before OnRender is called.
    ProcessDestroys(t.time);

    for (auto& s : subsystems_) s->OnRender(*this);
    scenes_->AdvanceBackgroundLoads();
    // Switched only after rendering, when no loop over behaviours is running.
    scenes_->ApplyPendingSwitch();
    for (auto& s : subsystems_) s->OnFrameEnd(*this);
    CompactBehaviours();
}

void World::Run(int frames, float dt) {
    // A quit request is looked at between steps, so the frame that raised it still runs to its
    // end.
    for (int i = 0; i < frames && !quitRequested_; ++i) Step(dt);
}

}  // namespace engine::core
