#pragma once
// A platform module the runtime steps with the frame (physics, rendering, input, audio ...).

namespace engine {

class Service {
 public:
  virtual ~Service() = default;
  // Lower orders run first in every phase.
  virtual int Order() const { return 0; }
  virtual void BeginFrame() {}
  virtual void FixedStep(float /*dt*/) {}
  virtual void LateFrame() {}
  virtual void EndFrame() {}
  virtual void OnFocusChanged(bool /*hasFocus*/) {}
};

}  // namespace engine
