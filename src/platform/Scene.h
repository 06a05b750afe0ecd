// Scene: a set of objects loaded and unloaded together. The scene owns its objects; a destroyed
// object is freed at the end of the frame in which it was destroyed.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace pellora {

class GameObject;

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    std::size_t objectCount() const { return objects_.size(); }

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Engine;
    GameObject* adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> release(GameObject* object);
    void collectGarbage();
    void destroyAll();

    std::string name_;
    int buildIndex_;
    bool loaded_ = false;
    bool hasGarbage_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

} // namespace pellora
