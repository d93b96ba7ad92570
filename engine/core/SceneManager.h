#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Reflection.h"

namespace engine::core {

class World;
class SceneBuilder;

// A background scene load. Progress runs from 0 to 0.9 while the scene is built,
// over several frames, and reaches 1 when the scene has been switched in.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    // While false the built scene waits at 0.9 instead of switching in.
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    int index = -1;
    std::shared_ptr<SceneBuilder> builder;
};

// Scenes of the build list (content/project.json), by index or name.
class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();

    // Switches at the end of the current frame; false (and a log line) when unknown.
    // A name outside the build list loads its scene file when there is one.
    bool LoadScene(int index);
    bool LoadScene(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    void ReloadActive() {
        if (activeIndex_ >= 0) LoadScene(activeIndex_);
        else LoadScene(activeName_);
    }

    // Loads at once (start-up and tests). Throws ContentError for bad content.
    void LoadNow(int index);
    void LoadNow(std::string_view name);
    // Loads a scene document that is not in the build list (tests, tools).
    void LoadNowFromJson(const Json& doc, const std::string& name, const std::string& file = "<inline>");

    int activeSceneIndex() const { return activeIndex_; }
    const std::string& activeSceneName() const { return activeName_; }
    int sceneCountInBuildSettings() const;
    // True for a scene of the build list, or a plain name (no folders) of a scene file.
    bool HasScene(std::string_view name) const;
    std::filesystem::path ScenePath(std::string_view name) const;

    // Called by the world's frame loop.
    void AdvanceBackgroundLoads();
    void ApplyPendingSwitch();

private:
    void SwitchTo(std::shared_ptr<SceneBuilder> builder, int index, const std::string& name);
    std::optional<int> Resolve(std::string_view name) const;

    World& world_;
    int activeIndex_ = -1;
    std::string activeName_;
    int pendingIndex_ = -1;
    std::string pendingName_;  // a scene file outside the build list
    std::vector<std::shared_ptr<AsyncOperation>> async_;
};

}  // namespace engine::core
