// Scene objects and the components attached to them.
//
// Call order for a behaviour, each frame (see Engine::Step):
//   Awake      once, when its object is created; for objects built by a scene builder,
//              after the whole scene is built, so Find* sees every object of the scene
//   Start      once, before its first Update, if the object is active then
//   Update     every frame, active objects only
//   (tasks)    frame-stepped tasks waiting for the next frame or for time resume here
//   LateUpdate every frame, after every Update and task step
//   (render, then tasks waiting for the end of the frame)
// Destroy and scene loads take effect at the end of the frame.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/task.h"

namespace platform {

class GameObject;
class Scene;

// Base of everything attachable to a GameObject (renderers, colliders, widgets, behaviours).
class Component {
 public:
  virtual ~Component() = default;
  GameObject& gameObject() const { return *owner_; }
  GameObject* owner() const { return owner_; }  // nullptr until attached

  // A deep copy for Instantiate; components that may be copied from a template override it.
  // The default answers nullptr: the copy then lacks that component.
  virtual std::unique_ptr<Component> Clone() const { return nullptr; }

 private:
  friend class GameObject;
  GameObject* owner_ = nullptr;
};

// Arguments of a scripted `call`/`set`, as the words that followed the name.
using Args = std::vector<std::string>;

// A component with lifecycle callbacks and frame-stepped tasks.
class Behaviour : public Component {
 public:
  ~Behaviour() override;

  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  // Its object became active or inactive in the hierarchy through a SetActive call (its own
  // or an ancestor's), after the scene was built: not at creation or destruction. A widget
  // that replays when shown again (an animation, a particle burst) restarts here.
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  // The player closed the game's window (or the system asked the process to end): the last
  // chance to keep what must not be lost. Not called for Engine::Quit().
  virtual void OnApplicationQuit() {}

  // Runs `task` until its first suspension now, then from the frame scheduler. The task
  // belongs to this behaviour: it is cancelled (its frame destroyed) when the behaviour's
  // object is destroyed or deactivated.
  void StartCoroutine(Task task);
  void StopAllCoroutines();

  // Scripted access by name (the headless driver's `call` and `set`). Answer true when the
  // name is known here. Bad argument words throw platform::ArgError (platform/args.h), which
  // the driver reports with the script line; these run between frames, never inside one.
  virtual bool Invoke(std::string_view /*operation*/, const Args& /*args*/) { return false; }
  virtual bool SetField(std::string_view /*field*/, const Args& /*args*/) { return false; }
  // A field's value as text (the driver's `get`); nullopt for a name unknown here.
  virtual std::optional<std::string> GetField(std::string_view /*field*/) const { return std::nullopt; }
  // The class name without namespaces ("MusicController"), for `get TYPE.FIELD`.
  virtual std::string TypeName() const;

  bool started = false;  // managed by the engine
};

class GameObject {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  int layer = 0;  // 0..31, for ray-cast layer masks

  // Hierarchy. Children are owned by their parent.
  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  GameObject* GetChild(size_t i) const { return children_.at(i).get(); }
  size_t childCount() const { return children_.size(); }
  // Creates a child object (Awake of its components follows the rules in the header comment).
  GameObject& AddChild(std::string childName);
  GameObject* FindChild(std::string_view childName) const;  // direct children only

  // Active flag: activeSelf is this object's own; activeInHierarchy also needs every parent.
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  // Deactivating cancels the tasks of its behaviours (and children's). A change of
  // activeInHierarchy then calls OnEnable or OnDisable on the behaviours it reached.
  void SetActive(bool value);

  // Transform without rotation: world = parent.world + parent.worldScale * local.
  Vec3 localPosition{};
  Vec3 localScale{1, 1, 1};
  Vec3 WorldPosition() const;
  Vec3 WorldScale() const;
  void SetWorldPosition(Vec3 world);

  // Components.
  template <class T, class... A>
  T& AddComponent(A&&... a) {
    auto c = std::make_unique<T>(std::forward<A>(a)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren() const {  // this object first, then depth first
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Scene* scene() const { return scene_; }  // nullptr for objects kept with DontDestroyOnLoad
  bool destroyed() const { return destroyed_; }

 private:
  friend class Scene;
  friend class SceneManager;
  void Attach(std::unique_ptr<Component> c);
  // Attach without Awake: Instantiate wakes a copy only once all of it exists.
  Behaviour* AttachQuietly(std::unique_ptr<Component> c);
  void CancelTasks();
  void NotifyActivation(bool live);  // OnEnable/OnDisable where activeInHierarchy changed
  void MarkDestroyed();              // this object and its descendants
  void SetScene(Scene* scene);       // this object and its descendants

  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_ = true;
  bool destroyed_ = false;
};

// Calls `fn` on `root` and every descendant, depth first, parents before children.
void ForEachObject(GameObject& root, const std::function<void(GameObject&)>& fn);

}  // namespace platform
