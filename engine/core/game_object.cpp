/*
 * Keeps the object tree: an object is owned through a unique_ptr in its parent's child list or in
 * its scene's root list, while parent_ and scene_ point back without owning. Creating, reparenting
 * and reordering move that pointer between or within the lists and tell the runtime that the
 * structure changed. Waking, activation and destruction are handed to Runtime, so the methods that
 * change the tree need a current one.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(std::string name) : Object(std::move(name)), transform_(this) {}

GameObject::~GameObject() {
  // Children first, so that each child's destructor still sees a live parent.
  children_.clear();
  components_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  std::unique_ptr<GameObject> obj(new GameObject(std::move(name)));
  // Stays valid after the moves below, which pass on ownership but leave the object where it is.
  GameObject* raw = obj.get();
  if (parent) {
    raw->scene_ = parent->scene_;
    raw->parent_ = parent;
    parent->children_.push_back(std::move(obj));
  } else {
    Scene* scene = Runtime::Current().ActiveScene();
    raw->scene_ = scene;
    scene->roots_.push_back(std::move(obj));
  }
  // activeSelf_ starts true, so the parent decides: an object created under an inactive parent
  // starts inactive.
  raw->activeInHierarchy_ = raw->activeSelf_ && (!parent || parent->activeInHierarchy_);
  Runtime::Current().MarkStructureChanged();
  return raw;
}

GameObject* GameObject::Find(const std::string& name) { return Runtime::Current().FindObjectByName(name); }

Scene* GameObject::scene() const { return scene_; }

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // Must come before the awake call, since a component reaches its object, transform and sibling
  // components through owner_.
  raw->owner_ = this;
  components_.push_back(std::move(c));
  Runtime& rt = Runtime::Current();
  rt.MarkStructureChanged();
  if (activeInHierarchy_ && !rt.AwakeSuspended()) {
    rt.AwakeComponent(raw);
    rt.UpdateEnableState(raw);
  }
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  Runtime::Current().MarkStructureChanged();
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() { Runtime::Current().RefreshActivation(this); }

std::vector<std::unique_ptr<GameObject>>& GameObject::SiblingList() const {
  return parent_ ? parent_->children_ : scene_->roots_;
}

// The caller has to keep the result: dropping it destroys this object and its whole subtree.
std::unique_ptr<GameObject> GameObject::DetachSelf() {
  auto& list = SiblingList();
  auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
  if (it == list.end()) return nullptr;
  std::unique_ptr<GameObject> self = std::move(*it);
  list.erase(it);
  return self;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  Runtime::Current().MarkStructureChanged();
  Transform::NoteChange();
  // The walk starts at the new parent itself, so parenting an object to itself is refused as well.
  // A cycle would leave the objects owning each other, cut off from the scene.
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) {
      Log::Error("[GameObject]: cannot parent " + Name() + " under its own descendant");
      return;
    }
  Vec3 worldPos = transform_.Position();
  Quat worldRot = transform_.Rotation();
  Vec3 worldScale = transform_.LossyScale();
  // SiblingList() goes by the old parent_, so detaching has to happen before parent_ changes. The
  // world pose is read earlier still, while the old parent chain applies.
  std::unique_ptr<GameObject> self = DetachSelf();
  if (!self) return;
  Scene* newScene = parent ? parent->scene_ : scene_;
  parent_ = parent;
  if (parent)
    parent->children_.push_back(std::move(self));
  else
    scene_->roots_.push_back(std::move(self));
  if (newScene != scene_) {
    // Each object stores its own scene pointer, so the whole subtree is rewritten, with an
    // explicit stack instead of recursion.
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      g->scene_ = newScene;
      for (auto& c : g->children_) stack.push_back(c.get());
    }
  }
  if (worldPositionStays) {
    transform_.SetPosition(worldPos);
    transform_.SetRotation(worldRot);
    // The local scale is the old world scale over the new parent's: 6 under a parent of 2 becomes
    // 3. On an axis where the parent's scale is 0 the world value is kept undivided.
    Vec3 parentScale = parent ? parent->transform_.LossyScale() : Vec3::One();
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    transform_.SetLocalScale({div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                              div(worldScale.z, parentScale.z)});
  }
  RefreshActiveInHierarchy();
}

GameObject* GameObject::GetChild(int index) const {
  if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
  return children_[index].get();
}

GameObject* GameObject::FindChild(const std::string& name) const {
  for (auto& c : children_)
    if (!c->IsDestroyed() && c->Name() == name) return c.get();
  return nullptr;
}

int GameObject::SiblingIndex() const {
  auto& list = SiblingList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  Runtime::Current().MarkStructureChanged();
  auto& list = SiblingList();
  int current = SiblingIndex();
  if (current < 0) return;
  // The list holds at least this object, so the upper bound is never below 0.
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (index == current) return;
  std::unique_ptr<GameObject> self = std::move(list[current]);
  list.erase(list.begin() + current);
  // The index counts positions after the removal: moving A to 2 in A, B, C leaves B, C at 0 and 1
  // and appends A.
  list.insert(list.begin() + index, std::move(self));
}

void GameObject::DontDestroyOnLoad() { Runtime::Current().MoveToPersistentScene(this); }

void Destroy(GameObject* object) {
  if (object) Runtime::Current().DestroyObject(object);
}

void Destroy(Component* component) {
  if (component) Runtime::Current().DestroyComponent(component);
}

}  // namespace engine
