/*
 * Runs a state machine over clips that are functions of time. SetController resets the parameters
 * and enters the default state; Advance first tries the pending triggers, then moves the clock,
 * samples the clip, raises the markers passed and may go on to the next state. current_ points
 * into the states owned by controller_, so a new controller has to drop it.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
// CurrentState returns a reference, so its answer for no state must outlive the call.
const std::string kNone;
}

void Animator::SetController(AnimatorControllerRef controller) {
  controller_ = std::move(controller);
  triggers_.clear();
  floats_.clear();
  current_ = nullptr;
  if (!controller_) return;
  for (auto& t : controller_->triggers) triggers_[t] = false;
  // Starting at 1 leaves a state's speed unscaled until SetFloat changes it.
  for (auto& f : controller_->floats) floats_[f] = 1.0f;
  Enter(FindState(controller_->defaultState));
}

const AnimatorState* Animator::FindState(std::string_view name) const {
  if (!controller_) return nullptr;
  for (auto& s : controller_->states)
    if (s.name == name) return &s;
  return nullptr;
}

bool Animator::HasParameter(std::string_view name) const { return triggers_.count(name) || floats_.count(name); }

void Animator::SetTrigger(std::string_view name) {
  auto it = triggers_.find(name);
  if (it == triggers_.end()) {
    Log::Warning("[Animator]: unknown trigger \"" + std::string(name) + "\" on " + (gameObject() ? gameObject()->Name() : ""));
    return;
  }
  it->second = true;
  // A trigger acts at once, so a call sequence like select-then-move sees the new state this frame.
  ConsumeTriggers();
}

void Animator::ResetTrigger(std::string_view name) {
  if (auto it = triggers_.find(name); it != triggers_.end()) it->second = false;
}

void Animator::SetFloat(std::string_view name, float value) {
  auto it = floats_.find(name);
  if (it == floats_.end()) {
    Log::Warning("[Animator]: unknown float \"" + std::string(name) + "\" on " + (gameObject() ? gameObject()->Name() : ""));
    return;
  }
  it->second = value;
}

float Animator::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

// An unknown name leaves no current state, and playback stops until another state is entered.
void Animator::Play(std::string_view state) { Enter(FindState(state)); }

const std::string& Animator::CurrentState() const { return current_ ? current_->name : kNone; }

void Animator::Enter(const AnimatorState* state) {
  current_ = state;
  time_ = 0;
  if (current_ && current_->clip && current_->clip->sample) current_->clip->sample(0);
}

// Fires at most one transition, the first match in the controller's order. A set trigger that fits
// no transition from the current state stays set and is tried again on the next Advance.
bool Animator::ConsumeTriggers() {
  if (!controller_) return false;
  for (auto& t : controller_->transitions) {
    auto it = triggers_.find(t.trigger);
    if (it == triggers_.end() || !it->second) continue;
    if (!t.from.empty() && (!current_ || current_->name != t.from)) continue;
    it->second = false;
    Enter(FindState(t.to));
    return true;
  }
  return false;
}

void Animator::OnEnable() {
  if (controller_ && !current_) Enter(FindState(controller_->defaultState));
}

void Animator::Update() { Advance(Time::DeltaTime()); }

void Animator::RaiseEvents(float from, float to) {
  if (!current_ || !current_->clip) return;
  const AnimatorState* state = current_;
  for (auto& m : state->clip->events) {
    // The range excludes from and includes to, so a marker on a frame boundary is not raised by
    // both frames.
    bool passed = m.time > from && m.time <= to;
    if (from == 0 && m.time == 0 && to > 0) passed = true;
    if (passed) {
      animationEvent.Invoke(m.function);
      if (current_ != state) return;  // a handler changed the state
    }
  }
}

void Animator::Advance(float dt) {
  ConsumeTriggers();
  if (!current_ || !current_->clip) return;
  const AnimationClip& clip = *current_->clip;
  float speed = current_->speed;
  if (!current_->speedParameter.empty()) speed *= GetFloat(current_->speedParameter);
  float before = time_;
  time_ += dt * speed;
  if (clip.loop && clip.length > 0) {
    // With length 1, a step from 0.9 to 1.1 raises the markers up to 1, wraps to 0.1, then raises
    // those from 0 to 0.1.
    if (time_ >= clip.length) {
      RaiseEvents(before, clip.length);
      time_ = std::fmod(time_, clip.length);
      before = 0;
    }
    RaiseEvents(before, time_);
    if (clip.sample) clip.sample(time_);
    return;
  }
  // time_ itself runs on past the end, so the next call starts at or beyond the length and does
  // not repeat the end markers.
  float clamped = std::min(time_, clip.length);
  if (clip.sample) clip.sample(clamped);
  const AnimatorState* state = current_;
  RaiseEvents(before, clamped);
  // Tested after the events, because a handler may have entered another state or restarted this
  // one at 0.
  if (current_ == state && time_ >= clip.length && !current_->next.empty()) Enter(FindState(current_->next));
}

}  // namespace engine
