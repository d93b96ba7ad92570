/*
 * Switches the world between scenes. A plain load only notes an index or a name, which
 * ApplyPendingSwitch acts on later; a background load parses its file at once, and
 * AdvanceBackgroundLoads then feeds its SceneBuilder a few objects per call until
 * ApplyPendingSwitch can take the result. Both ways, and the immediate loads, end in SwitchTo,
 * which is handed a completely built scene, so bad content is found before the running scene is
 * touched.
 */
#include "engine/core/SceneManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"

namespace engine::core {

namespace {
// Top-level objects built per frame by a background load.
constexpr int kObjectsPerFrame = 8;
}

SceneManager::SceneManager(World& world) : world_(world) {}
SceneManager::~SceneManager() = default;

int SceneManager::sceneCountInBuildSettings() const { return static_cast<int>(world_.project().buildList.size()); }

std::optional<int> SceneManager::Resolve(std::string_view name) const { return world_.project().SceneIndex(name); }

std::filesystem::path SceneManager::ScenePath(std::string_view name) const {
    return world_.config().contentDir / "scenes" / (std::string(name) + ".json");
}

bool SceneManager::HasScene(std::string_view name) const {
    if (Resolve(name)) return true;
    // Only scenes/ is looked in: "../prefabs/Player" is a template, not a scene.
    return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find("..") == std::string_view::npos && std::filesystem::exists(ScenePath(name));
}

// The latest request wins: a second call before ApplyPendingSwitch overwrites the first. A refused
// index leaves an earlier request standing.
bool SceneManager::LoadScene(int index) {
    if (index < 0 || index >= sceneCountInBuildSettings()) {
        world_.log().Line("LoadScene: no scene with index " + std::to_string(index) + " in the build list");
        return false;
    }
    pendingIndex_ = index;
    pendingName_.clear();
    return true;
}

bool SceneManager::LoadScene(std::string_view name) {
    if (auto i = Resolve(name)) return LoadScene(*i);
    if (!HasScene(name)) {
        world_.log().Line("LoadScene: no scene named \"" + std::string(name) + "\" in the build list");
        return false;
    }
    // ApplyPendingSwitch looks at the index first, so a leftover index would hide this name.
    pendingIndex_ = -1;
    pendingName_ = std::string(name);
    return true;
}

// Bad content or a bad index gives an operation already done and failed, not null. Such an
// operation is not put in async_, so the frame loop does not see it.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
    auto op = std::make_shared<AsyncOperation>();
    op->index = index;
    if (index < 0 || index >= sceneCountInBuildSettings()) {
        world_.log().Line("LoadSceneAsync: no scene with index " + std::to_string(index) + " in the build list");
        op->failed_ = op->done_ = true;
        return op;
    }
    try {
        const std::string& name = world_.project().buildList[static_cast<size_t>(index)];
        // Reading and parsing happen here, inside the call; only the building of objects is spread
        // over frames.
        op->builder = std::make_shared<SceneBuilder>(world_, ReadJsonFile(ScenePath(name)), "scenes/" + name + ".json", false);
    } catch (const ContentError& e) {
        world_.log().Line(std::string("LoadSceneAsync: ") + e.what());
        op->failed_ = op->done_ = true;
        return op;
    }
    async_.push_back(op);
    return op;
}

// Unlike LoadScene, this takes build list names only, because ApplyPendingSwitch looks the name up
// again by op->index.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto i = Resolve(name);
    if (!i) {
        world_.log().Line("LoadSceneAsync: no scene named \"" + std::string(name) + "\" in the build list");
        auto op = std::make_shared<AsyncOperation>();
        op->failed_ = op->done_ = true;
        return op;
    }
    return LoadSceneAsync(*i);
}

void SceneManager::LoadNow(int index) {
    if (index < 0 || index >= sceneCountInBuildSettings())
        throw ContentError("no scene with index " + std::to_string(index) + " in the build list");
    const std::string& name = world_.project().buildList[static_cast<size_t>(index)];
    auto builder = std::make_shared<SceneBuilder>(world_, ReadJsonFile(ScenePath(name)), "scenes/" + name + ".json", false);
    // A ContentError from here leaves the old scene running, since nothing has been unloaded yet.
    builder->BuildAll();
    SwitchTo(builder, index, name);
}

void SceneManager::LoadNow(std::string_view name) {
    if (auto i = Resolve(name)) return LoadNow(*i);
    // A scene file that is not in the build list still loads (tools and tests).
    if (!HasScene(name)) throw ContentError("no scene named \"" + std::string(name) + "\" in scenes/");
    auto builder = std::make_shared<SceneBuilder>(world_, ReadJsonFile(ScenePath(name)),
                                                  "scenes/" + std::string(name) + ".json", false);
    builder->BuildAll();
    SwitchTo(builder, -1, std::string(name));
}

// The document is copied into the builder's shared pointer, so the caller need not keep it.
void SceneManager::LoadNowFromJson(const Json& doc, const std::string& name, const std::string& file) {
    auto builder = std::make_shared<SceneBuilder>(world_, std::make_shared<const Json>(doc), file, false);
    builder->BuildAll();
    SwitchTo(builder, Resolve(name).value_or(-1), name);
}

// Order matters: subsystems hear of the unloading while the old objects are still there, and of
// the loading only once the new ones are adopted. The active index and name are set in between, so
// code run by Adopt already sees the new scene.
void SceneManager::SwitchTo(std::shared_ptr<SceneBuilder> builder, int index, const std::string& name) {
    for (auto& s : world_.subsystems_) s->OnSceneUnloading(world_);
    world_.UnloadSceneObjects();
    activeIndex_ = index;
    activeName_ = name;
    auto roots = builder->roots();
    world_.Adopt(builder->TakeObjects(), roots);
    for (auto& s : world_.subsystems_) s->OnSceneLoaded(world_);
}

void SceneManager::AdvanceBackgroundLoads() {
    for (auto& op : async_) {
        if (op->done_ || !op->builder) continue;
        try {
            // A finished builder that waits for activation is left alone. With a budget of 8, 20
            // top-level objects take at least three calls.
            if (!op->builder->finished()) op->builder->BuildSome(kObjectsPerFrame);
        } catch (const ContentError& e) {
            world_.log().Line(std::string("LoadSceneAsync: ") + e.what());
            op->failed_ = op->done_ = true;
            op->builder.reset();
            continue;
        }
        // The last tenth is kept for the switch: a half-built scene reads 0.45.
        op->progress_ = 0.9f * op->builder->progress();
    }
}

void SceneManager::ApplyPendingSwitch() {
    // A finished background load switches in first; a plain load wins over it.
    for (auto& op : async_) {
        if (op->done_ || !op->builder || !op->builder->finished() || !op->allowSceneActivation) continue;
        if (pendingIndex_ < 0 && pendingName_.empty()) {
            const std::string name = world_.project().buildList[static_cast<size_t>(op->index)];
            SwitchTo(op->builder, op->index, name);
        }
        op->builder.reset();
        op->progress_ = 1.0f;
        op->done_ = true;
    }
    // Also removes operations that failed while building. A caller holding the shared pointer can
    // still read the result.
    std::erase_if(async_, [](auto& op) { return op->done_; });
    if (pendingIndex_ < 0 && pendingName_.empty()) return;
    const int index = pendingIndex_;
    const std::string name = std::move(pendingName_);
    // Cleared before loading, so a scene that fails is not tried again next frame, and a LoadScene
    // made during the switch is kept for the next call.
    pendingIndex_ = -1;
    pendingName_.clear();
    try {
        if (index >= 0) LoadNow(index);
        else LoadNow(name);
    } catch (const ContentError& e) {
        // Refused content leaves the running scene as it was.
        world_.log().Line(std::string("LoadScene: ") + e.what());
    }
}

}  // namespace engine::core
