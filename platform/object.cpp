#include "platform/object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/log.h"
#include "platform/scene.h"
#include "platform/task_scheduler.h"

namespace platform {

// ---- Behaviour ----

Behaviour::~Behaviour() { TaskScheduler::Get().Cancel(this); }

std::string Behaviour::TypeName() const {
  const char* raw = typeid(*this).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(raw, nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : raw;
  if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

void Behaviour::StartCoroutine(Task task) {
  // An inactive or dying object could never cancel the task again (deactivation and
  // Destroy are what cancel), so it is refused rather than left running.
  if (GameObject* o = owner(); o && (o->destroyed() || !o->activeInHierarchy())) {
    Log::Error("Coroutine couldn't be started because the game object '" + o->name + "' is " +
               (o->destroyed() ? "destroyed" : "inactive"));
    return;
  }
  TaskScheduler::Get().Start(this, std::move(task));
}

void Behaviour::StopAllCoroutines() { TaskScheduler::Get().Cancel(this); }

// ---- GameObject ----

GameObject::GameObject(std::string name) : name(std::move(name)) {}

GameObject::~GameObject() {
  // Children first, so a component of a child may still look at its parent while it goes.
  while (!children_.empty()) children_.pop_back();
  while (!components_.empty()) components_.pop_back();
}

GameObject& GameObject::AddChild(std::string childName) {
  auto child = std::make_unique<GameObject>(std::move(childName));
  child->parent_ = this;
  child->scene_ = scene_;
  child->destroyed_ = destroyed_;
  children_.push_back(std::move(child));
  return *children_.back();
}

GameObject* GameObject::FindChild(std::string_view childName) const {
  for (auto& c : children_)
    if (!c->destroyed_ && c->name == childName) return c.get();
  return nullptr;
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void GameObject::SetActive(bool value) {
  const bool wasLive = activeInHierarchy();
  active_ = value;
  if (!value) CancelTasks();
  // While a scene is built its behaviours have not woken yet: nothing to tell them.
  if (wasLive != activeInHierarchy() && !destroyed_ && !SceneManager::Get().building())
    NotifyActivation(value);
}

void GameObject::NotifyActivation(bool live) {
  // Behaviours first, then children; a child inactive on its own did not change. By index
  // and through copies: a callback may add components or children.
  std::vector<Behaviour*> behaviours;
  for (auto& c : components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.push_back(b);
  for (Behaviour* b : behaviours)
    Log::Guarded(live ? "OnEnable" : "OnDisable", [&] { live ? b->OnEnable() : b->OnDisable(); });
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i]->active_ && !children_[i]->destroyed_) children_[i]->NotifyActivation(live);
}

Vec3 GameObject::WorldScale() const {
  return parent_ ? Scale(parent_->WorldScale(), localScale) : localScale;
}

Vec3 GameObject::WorldPosition() const {
  if (!parent_) return localPosition;
  return parent_->WorldPosition() + Scale(parent_->WorldScale(), localPosition);
}

void GameObject::SetWorldPosition(Vec3 world) {
  if (!parent_) {
    localPosition = world;
    return;
  }
  Vec3 origin = parent_->WorldPosition();
  Vec3 scale = parent_->WorldScale();
  // On an axis the parent squashes to zero every local value lands on the same world
  // value; the local one is then left as it was.
  auto solve = [](float w, float o, float s, float old) { return s != 0 ? (w - o) / s : old; };
  localPosition = {solve(world.x, origin.x, scale.x, localPosition.x),
                   solve(world.y, origin.y, scale.y, localPosition.y),
                   solve(world.z, origin.z, scale.z, localPosition.z)};
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Behaviour* b = AttachQuietly(std::move(c));
  if (!b) return;
  SceneManager& scenes = SceneManager::Get();
  if (scenes.building())
    scenes.QueueAwake(*b);
  else
    b->Awake();
}

Behaviour* GameObject::AttachQuietly(std::unique_ptr<Component> c) {
  if (!c) return nullptr;
  c->owner_ = this;
  components_.push_back(std::move(c));
  return dynamic_cast<Behaviour*>(components_.back().get());
}

void GameObject::CancelTasks() {
  for (auto& c : components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->StopAllCoroutines();
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->CancelTasks();
}

void GameObject::MarkDestroyed() {
  destroyed_ = true;
  for (auto& c : children_) c->MarkDestroyed();
}

void GameObject::SetScene(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->SetScene(scene);
}

void ForEachObject(GameObject& root, const std::function<void(GameObject&)>& fn) {
  fn(root);
  // By index: `fn` may add children while the walk is under way.
  for (size_t i = 0; i < root.childCount(); ++i) ForEachObject(*root.GetChild(i), fn);
}

}  // namespace platform
