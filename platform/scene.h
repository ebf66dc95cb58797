// Scenes: registered by name with a build index, built in code by a builder function.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace platform {

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }

  // Creates a root object in this scene.
  GameObject& CreateObject(std::string objectName);
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

 private:
  friend class SceneManager;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

using SceneBuilder = std::function<void(Scene&)>;

// The one scene manager of the process (SceneManager::Get()).
class SceneManager {
 public:
  static SceneManager& Get();

  // Build index = order of registration, from 0. Registering a known name again replaces
  // its builder and keeps its index.
  void Register(std::string name, SceneBuilder builder);
  int sceneCount() const;
  std::optional<int> IndexOf(std::string_view name) const;

  // Requests a load; it takes effect at the end of the current frame (or at once, via
  // ApplyPending, when no frame is running). The old scene's objects are destroyed, except
  // those kept with DontDestroyOnLoad. Unknown names and indices log a line and do nothing.
  void LoadScene(std::string_view name);
  void LoadScene(int buildIndex);
  bool ApplyPending();  // true when a load happened
  bool loadPending() const { return pending_.has_value(); }
  // Scene loads done so far: what was noted before a load can tell it happened since.
  int64_t loadCount() const { return loads_; }

  // The active scene; nullptr before the first load.
  Scene* active() const { return active_.get(); }
  std::string activeName() const;
  int activeIndex() const;  // -1 before the first load

  // Root objects kept across loads.
  void DontDestroyOnLoad(GameObject& root);
  const std::vector<std::unique_ptr<GameObject>>& persistent() const { return persistent_; }

  // Search every loaded object (persistent ones included), depth first.
  template <class T>
  T* FindFirst() const {
    T* found = nullptr;
    ForEachLoaded([&](GameObject& o) {
      if (!found && !o.destroyed()) found = o.GetComponent<T>();
    });
    return found;
  }
  template <class T>
  std::vector<T*> FindAll() const {
    std::vector<T*> out;
    ForEachLoaded([&](GameObject& o) {
      if (!o.destroyed())
        for (auto& c : o.components())
          if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    });
    return out;
  }
  GameObject* FindByName(std::string_view objectName) const;
  void ForEachLoaded(const std::function<void(GameObject&)>& fn) const;

  // Copies `source` (its components that support Clone, and its children) under `parent`,
  // or as a root of the active scene when parent is nullptr. Awake runs on the copy.
  GameObject& Instantiate(const GameObject& source, GameObject* parent = nullptr);

  // Marks for destruction at the end of the frame; tasks of its behaviours stop at once.
  void Destroy(GameObject& object);
  void CollectDestroyed();  // end of frame

  // While a builder runs, Awake is deferred until the whole scene exists.
  bool building() const { return building_; }
  void QueueAwake(Behaviour& b);

  // Drops everything (scenes stay registered). For tests and shutdown.
  void Reset();
  void ClearRegistrations();  // forgets every registered scene (tests)

 private:
  struct Entry {
    std::string name;
    SceneBuilder builder;
  };
  void DoLoad(int index);
  void WakeQueued();
  Scene& SceneForNewRoots();

  std::vector<Entry> entries_;
  std::unique_ptr<Scene> active_;
  std::vector<std::unique_ptr<GameObject>> persistent_;
  std::optional<int> pending_;
  int64_t loads_ = 0;
  bool building_ = false;
  bool sweepNeeded_ = false;  // something was destroyed since the last CollectDestroyed
  std::vector<Behaviour*> awakeQueue_;
};

}  // namespace platform
