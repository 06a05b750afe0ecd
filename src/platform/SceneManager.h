// SceneManager: scenes by build index and name, loaded additively beside the base scene.
//
// Scenes are registered with a builder that places their objects. Asynchronous loads and unloads
// are queued and advance one step per frame, at the start of the frame: a load builds its scene in
// the frame after it was asked for and is done then; an unload destroys the scene's objects in
// the frame after it was asked for. The active scene receives objects created outside a build.
#pragma once

#include "Scene.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pellora {

struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    SceneManager() = default;
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void registerScene(int buildIndex, std::string name, Builder builder);
    int buildIndexOf(std::string_view name) const;

    // Builds a scene at once (the base scene at start-up, tests). nullptr when not registered.
    Scene* LoadScene(int buildIndex);
    // nullptr (and a log line) when the scene is not registered or not loaded.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

    Scene* GetActiveScene() const { return active_; }
    bool SetActiveScene(Scene* scene);
    int sceneCount() const { return static_cast<int>(loaded_.size()); }
    Scene* GetSceneAt(int index) const;
    Scene* GetSceneByName(std::string_view name) const;
    // Where a new object goes: the scene being built, or else the active scene.
    Scene* targetScene() const { return building_ ? building_ : active_; }

    // Engine side: advance the queue by one step; free destroyed objects; drop everything.
    void step();
    void collectGarbage();
    void unloadAll();

private:
    struct Registered {
        std::string name;
        Builder builder;
    };
    struct Pending {
        bool load;
        int buildIndex;
        std::string name;
        std::shared_ptr<AsyncOperation> op;
    };
    Scene* build(int buildIndex);
    void unload(Scene* scene);

    std::map<int, Registered> registry_;
    std::vector<std::unique_ptr<Scene>> loaded_;
    std::deque<Pending> queue_;
    Scene* active_ = nullptr;
    Scene* building_ = nullptr;
};

} // namespace pellora
