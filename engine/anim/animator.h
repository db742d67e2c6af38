#pragma once
// A small animation controller: states that play clips, transitions fired by named triggers (from a
// given state or from any state), float parameters that scale a state's speed, and events raised at
// set times of a clip. Clips are functions of time, so animations can drive any property.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {

struct AnimationClip {
  std::string name;
  float length = 1;
  bool loop = false;
  // Sets the animated properties for a time in [0, length].
  std::function<void(float time)> sample;
  struct Marker {
    float time;
    std::string function;
  };
  // Raised once per play when the clip's time passes them (at the end for time == length).
  std::vector<Marker> events;
};
using AnimationClipRef = std::shared_ptr<const AnimationClip>;

struct AnimatorState {
  std::string name;
  AnimationClipRef clip;
  float speed = 1;
  // Name of the float parameter that multiplies the speed (empty: none).
  std::string speedParameter;
  // State entered when a non-looping clip ends (empty: stay on the last frame).
  std::string next;
};

struct AnimatorTransition {
  // Source state, or empty for any state.
  std::string from;
  std::string to;
  std::string trigger;
};

struct AnimatorController {
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;
  std::vector<std::string> triggers;
  std::vector<std::string> floats;
};
using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

class Animator : public Component {
 public:
  void SetController(AnimatorControllerRef controller);
  const AnimatorController* Controller() const { return controller_.get(); }

  // Unknown parameter names are logged (the controller must define them).
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  bool HasParameter(std::string_view name) const;
  // Jumps to a state and plays it from the start.
  void Play(std::string_view state);

  const std::string& CurrentState() const;
  float StateTime() const { return time_; }
  // Raised with the marker's function name.
  Event<const std::string&> animationEvent;

  void OnEnable() override;
  void Update() override;
  // Advances by dt (Update passes the frame time).
  void Advance(float dt);

 private:
  const AnimatorState* FindState(std::string_view name) const;
  void Enter(const AnimatorState* state);
  bool ConsumeTriggers();
  void RaiseEvents(float from, float to);

  AnimatorControllerRef controller_;
  const AnimatorState* current_ = nullptr;
  float time_ = 0;
  // Looked up by view, so that a call with a literal name builds no string.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, bool, NameHash, std::equal_to<>> triggers_;
  std::unordered_map<std::string, float, NameHash, std::equal_to<>> floats_;
};

}  // namespace engine
