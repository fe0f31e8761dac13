#pragma once
// A loaded scene: the roots of its object trees. The scene manager (engine/scene) creates, loads
// and unloads them; templates live in a scene of their own that is never shown.
#include <string>
#include <vector>

namespace engine {

class SceneObject;

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

    const std::string& Name() const { return name_; }
    int BuildIndex() const { return buildIndex_; }
    bool IsLoaded() const { return loaded_; }
    const std::vector<SceneObject*>& Roots() const { return roots_; }
    int Handle() const { return handle_; }

private:
    friend class SceneObject;
    friend class World;
    friend class SceneManager;
    std::string name_;
    int buildIndex_;
    int handle_ = 0;
    bool loaded_ = false;
    bool isTemplateHolder_ = false;
    std::vector<SceneObject*> roots_;
};

}  // namespace engine
