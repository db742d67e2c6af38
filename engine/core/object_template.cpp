/*
 * Holds a suspend count around creation and building, so a template instantiated inside another's
 * builder wakes no earlier than the outermost one.
 */
#include "engine/core/object_template.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine {

GameObject* ObjectTemplate::Instantiate(GameObject* parent, bool forceInactive) const {
  Runtime& rt = Runtime::Current();
  rt.SuspendAwake();
  GameObject* root = GameObject::Create(name_, parent);
  root->SetActive(active_ && !forceInactive);
  if (build_) build_(*root);
  rt.ResumeAwake(root);
  return root;
}

}  // namespace engine
