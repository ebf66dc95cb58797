#include "platform/scene.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/task_scheduler.h"

namespace platform {

GameObject& Scene::CreateObject(std::string objectName) {
  auto object = std::make_unique<GameObject>(std::move(objectName));
  object->scene_ = this;
  roots_.push_back(std::move(object));
  return *roots_.back();
}

SceneManager& SceneManager::Get() {
  // The scheduler is built first so that it outlives the manager: objects destroyed with
  // the manager at exit still cancel their tasks there.
  TaskScheduler::Get();
  static SceneManager manager;
  return manager;
}

// ---- registration ----

void SceneManager::Register(std::string name, SceneBuilder builder) {
  for (auto& e : entries_)
    if (e.name == name) {
      e.builder = std::move(builder);
      return;
    }
  entries_.push_back({std::move(name), std::move(builder)});
}

int SceneManager::sceneCount() const { return static_cast<int>(entries_.size()); }

std::optional<int> SceneManager::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<int>(i);
  return std::nullopt;
}

void SceneManager::ClearRegistrations() { entries_.clear(); }

// ---- loading ----

void SceneManager::LoadScene(std::string_view name) {
  if (auto index = IndexOf(name)) {
    pending_ = *index;
    return;
  }
  Log::Error("Scene '" + std::string(name) + "' couldn't be loaded");
}

void SceneManager::LoadScene(int buildIndex) {
  if (buildIndex >= 0 && buildIndex < sceneCount()) {
    pending_ = buildIndex;
    return;
  }
  Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
}

bool SceneManager::ApplyPending() {
  // A load asked for while a scene is being built waits for the next call.
  if (!pending_ || building_) return false;
  int index = *pending_;
  pending_.reset();
  DoLoad(index);
  return true;
}

void SceneManager::DoLoad(int index) {
  // The old scene goes first, so the builder and Awake see only the new objects and the
  // persistent ones. Its behaviours' tasks die with them.
  if (index < 0 || index >= sceneCount()) return;  // unregistered since the request
  ++loads_;
  { std::unique_ptr<Scene> old = std::move(active_); }
  active_ = std::make_unique<Scene>(entries_[index].name, index);
  SceneBuilder builder = entries_[index].builder;  // a builder may register scenes
  building_ = true;
  if (builder) Log::Guarded("Building scene '" + active_->name() + "'", [&] { builder(*active_); });
  WakeQueued();
  building_ = false;
}

void SceneManager::QueueAwake(Behaviour& b) {
  if (building_)
    awakeQueue_.push_back(&b);
  else
    Log::Guarded("Awake", [&] { b.Awake(); });
}

void SceneManager::WakeQueued() {
  // By index: an Awake may add components, which join the end of the queue (building()
  // still answers true here).
  for (size_t i = 0; i < awakeQueue_.size(); ++i) {
    Behaviour* b = awakeQueue_[i];
    if (b->owner() && !b->gameObject().destroyed()) Log::Guarded("Awake", [&] { b->Awake(); });
  }
  awakeQueue_.clear();
}

std::string SceneManager::activeName() const { return active_ ? active_->name() : std::string(); }

int SceneManager::activeIndex() const { return active_ ? active_->buildIndex() : -1; }

// ---- objects ----

void SceneManager::DontDestroyOnLoad(GameObject& root) {
  if (root.parent_) {
    Log::Error("DontDestroyOnLoad only works for root objects ('" + root.name + "')");
    return;
  }
  for (auto& p : persistent_)
    if (p.get() == &root) return;
  if (active_) {
    auto& roots = active_->roots_;
    for (auto it = roots.begin(); it != roots.end(); ++it)
      if (it->get() == &root) {
        persistent_.push_back(std::move(*it));
        roots.erase(it);
        root.SetScene(nullptr);
        return;
      }
  }
  Log::Error("DontDestroyOnLoad: '" + root.name + "' is not a root of the active scene");
}

void SceneManager::ForEachLoaded(const std::function<void(GameObject&)>& fn) const {
  // By index: `fn` may create root objects.
  if (active_)
    for (size_t i = 0; i < active_->roots_.size(); ++i) ForEachObject(*active_->roots_[i], fn);
  for (size_t i = 0; i < persistent_.size(); ++i) ForEachObject(*persistent_[i], fn);
}

GameObject* SceneManager::FindByName(std::string_view objectName) const {
  GameObject* found = nullptr;
  ForEachLoaded([&](GameObject& o) {
    if (!found && !o.destroyed() && o.name == objectName) found = &o;
  });
  return found;
}

Scene& SceneManager::SceneForNewRoots() {
  // Objects made before any scene was loaded go to an unnamed scene, replaced by the first load.
  if (!active_) active_ = std::make_unique<Scene>("", -1);
  return *active_;
}

GameObject& SceneManager::Instantiate(const GameObject& source, GameObject* parent) {
  std::vector<Behaviour*> copied;
  std::function<std::unique_ptr<GameObject>(const GameObject&)> copyTree = [&](const GameObject& from) {
    auto to = std::make_unique<GameObject>(from.name);
    to->layer = from.layer;
    to->active_ = from.active_;
    to->localPosition = from.localPosition;
    to->localScale = from.localScale;
    for (auto& c : from.components_)
      if (Behaviour* b = to->AttachQuietly(c->Clone())) {
        b->started = false;  // a copy made from a running object starts afresh
        copied.push_back(b);
      }
    for (auto& child : from.children_) {
      if (child->destroyed_) continue;
      auto childCopy = copyTree(*child);
      childCopy->parent_ = to.get();
      to->children_.push_back(std::move(childCopy));
    }
    return to;
  };
  std::unique_ptr<GameObject> copy = copyTree(source);
  GameObject& result = *copy;
  if (parent) {
    copy->parent_ = parent;
    copy->SetScene(parent->scene_);
    if (parent->destroyed_) copy->MarkDestroyed();
    parent->children_.push_back(std::move(copy));
  } else {
    Scene& scene = SceneForNewRoots();
    copy->SetScene(&scene);
    scene.roots_.push_back(std::move(copy));
  }
  // Awake once the whole copy is in place, so it can find its own children.
  for (Behaviour* b : copied) QueueAwake(*b);
  return result;
}

void SceneManager::Destroy(GameObject& object) {
  if (object.destroyed_) return;
  object.MarkDestroyed();
  object.CancelTasks();
  sweepNeeded_ = true;
}

void SceneManager::CollectDestroyed() {
  if (!sweepNeeded_) return;
  sweepNeeded_ = false;
  // Unlinked first, freed after the walk: destructors may destroy or create objects.
  std::vector<std::unique_ptr<GameObject>> doomed;
  std::function<void(std::vector<std::unique_ptr<GameObject>>&)> sweep = [&](auto& list) {
    for (auto& o : list) {
      if (o->destroyed_)
        doomed.push_back(std::move(o));
      else
        sweep(o->children_);
    }
    std::erase_if(list, [](const std::unique_ptr<GameObject>& o) { return !o; });
  };
  if (active_) sweep(active_->roots_);
  sweep(persistent_);
  doomed.clear();
}

void SceneManager::Reset() {
  pending_.reset();
  building_ = false;
  sweepNeeded_ = false;
  awakeQueue_.clear();
  std::unique_ptr<Scene> scene = std::move(active_);
  std::vector<std::unique_ptr<GameObject>> kept = std::move(persistent_);
  persistent_.clear();
  scene.reset();
  kept.clear();
}

}  // namespace platform
