#pragma once
// An object template builds an object tree; it can be instantiated any number of times (pools clone
// templates this way). Awake runs only once the whole tree is built.

#include <functional>
#include <memory>
#include <string>

namespace engine {

class GameObject;

class ObjectTemplate {
 public:
  using Builder = std::function<void(GameObject& root)>;
  ObjectTemplate(std::string name, Builder build, bool active = true)
      : name_(std::move(name)), build_(std::move(build)), active_(active) {}

  const std::string& Name() const { return name_; }
  bool Active() const { return active_; }
  void SetActive(bool active) { active_ = active; }

  // Builds a copy under parent (or as a scene root). forceInactive builds it inactive whatever the
  // template says, so that Awake waits for the first activation.
  GameObject* Instantiate(GameObject* parent = nullptr, bool forceInactive = false) const;

 private:
  std::string name_;
  Builder build_;
  bool active_;
};

using ObjectTemplateRef = std::shared_ptr<const ObjectTemplate>;

inline ObjectTemplateRef MakeTemplate(std::string name, ObjectTemplate::Builder build, bool active = true) {
  return std::make_shared<ObjectTemplate>(std::move(name), std::move(build), active);
}

}  // namespace engine
