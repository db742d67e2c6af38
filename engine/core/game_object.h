/*
 * Answers typed lookups by scanning owned components and children. AddComponent stamps a component
 * with a per-class key and its hook mask before AttachComponent takes ownership; GetComponent
 * compares that key for final classes and otherwise relies on dynamic_cast. The searches through
 * children and parents build on these per-object lookups. Lookups skip components already marked
 * destroyed, because those can still be in the list.
 */
#pragma once
// A named scene object: a transform, an active flag, components and child objects it owns.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Component;
class Scene;

class GameObject : public Object {
 public:
  // Creates an object under parent, or as a root of the active scene when parent is null.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);
  // A null transform means no parent. A literal nullptr fits both overloads equally and does not
  // compile, so callers wanting a root leave the argument out.
  static GameObject* Create(std::string name, Transform* parent) {
    return Create(std::move(name), parent ? parent->gameObject() : nullptr);
  }
  // Finds an active object by name among every loaded scene's roots (and their children).
  static GameObject* Find(const std::string& name);

  ~GameObject() override;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const;

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  int Layer() const { return layer_; }
  void SetLayer(int layer) {
    // Setting the layer an object already has leaves the count alone, so it causes no needless
    // refiltering.
    if (layer != layer_) ++layerChangeCount_;
    layer_ = layer;
  }
  // Counts every layer change of any object (the physics world refilters colliders only after one).
  static uint64_t LayerChangeCount() { return layerChangeCount_; }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    // Key and hooks must be in place before attaching, which may run Awake at once, and Awake may
    // look components up.
    raw->exactType_ = ExactTypeKey<T>();
    raw->hooks_ = Component::HooksOf<T>();
    AttachComponent(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->IsDestroyed()) {
        if constexpr (std::is_final_v<T>) {
          // A final class has no subclasses, so an equal key proves the type and static_cast is
          // enough.
          if (c->exactType_ == ExactTypeKey<T>()) return static_cast<T*>(c.get());
          // A different key rules the component out. A null key means it was not added through
          // AddComponent, so dynamic_cast has to decide.
          if (c->exactType_) continue;
        }
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
      }
    return nullptr;
  }
  template <class T>
  static const void* ExactTypeKey() {
    // The address is the key and the value is never read: each T has its own static, and distinct
    // objects have distinct addresses.
    static const char key = 0;
    return &key;
  }
  template <class T>
  T* GetOrAddComponent() {
    if (T* t = GetComponent<T>()) return t;
    return AddComponent<T>();
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    // Appends without clearing out, which lets GetComponentsInChildren collect a whole subtree
    // into one vector.
    for (auto& c : components_)
      if (!c->IsDestroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  // Depth first, this object included.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    // An inactive object ends the search for everything below it, as its descendants cannot be
    // active in the hierarchy either.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& child : children_)
      if (!child->IsDestroyed())
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (auto& child : children_)
      if (!child->IsDestroyed()) child->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    // Begins with this object and goes up to the root, whether or not the objects on the way are
    // active.
    for (const GameObject* g = this; g; g = g->parent_)
      if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  // Includes components marked destroyed but not yet removed, so callers check IsDestroyed()
  // themselves.
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  GameObject* Parent() const { return parent_; }
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  GameObject* GetChild(int index) const;
  GameObject* FindChild(const std::string& name) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);

  // Survives scene loads (only root objects can).
  void DontDestroyOnLoad();

 private:
  friend class Scene;
  friend class Runtime;
  friend class Component;
  explicit GameObject(std::string name);
  void AttachComponent(std::unique_ptr<Component> c);
  void RefreshActiveInHierarchy();
  std::unique_ptr<GameObject> DetachSelf();
  std::vector<std::unique_ptr<GameObject>>& SiblingList() const;

  Transform transform_;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  // Held by pointer, so raw GameObject pointers stay valid when the vector grows or is reordered.
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  // Cached so that reads need no walk up the parents; SetActive and SetParent ask the runtime to
  // refresh it.
  bool activeInHierarchy_ = true;
  int layer_ = 0;
  static inline uint64_t layerChangeCount_ = 0;
  std::string tag_;
};

// Deferred destruction: hooks run and memory is released at the end of the current frame.
void Destroy(GameObject* object);
// Both overloads ignore null.
void Destroy(Component* component);

// Defined here because the body needs the complete GameObject; component.h includes this header at
// its end, so its users get the definition too.
template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

}  // namespace engine
