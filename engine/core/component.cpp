#include "engine/core/component.h"

#include "engine/core/runtime.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const { return owner_ ? &owner_->transform() : nullptr; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Runtime::Current().UpdateEnableState(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // Allowed from Awake too: the object only has to be active and the component enabled.
  if (!enabled_ || !owner_ || !owner_->ActiveInHierarchy() || IsDestroyed()) return {};
  return Runtime::Current().routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle& handle) { Runtime::Current().routines().Stop(handle); }

void Component::StopAllRoutines() { Runtime::Current().routines().StopAllOf(this); }

}  // namespace engine
