/*
 * Holds the shared part of power-up behaviours: a timed effect that runs a callback once its time
 * is up, and default handling of selection, messages and particles. Selection changes set the
 * dirty flag first and then tell subscribers.
 */
#include "powerups/pu_behavior.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/particles/particle_system.h"
#include "powerups/pu_settings.h"
#include "screens/particles/particles_controller.h"

using namespace engine;

PUTimer::PUTimer(float d, std::function<void()> onCompleted) : duration(d), startTime(Time::TimeSinceStart()) {
  delayTweenCase = Tween::DelayedCall(duration, std::move(onCompleted));
}

float PUTimer::State() const {
  // Avoids dividing by zero; an effect without length counts as finished.
  if (duration <= 0) return 1;
  float s = static_cast<float>((Time::TimeSinceStart() - startTime) / duration);
  return s < 0 ? 0 : (s > 1 ? 1 : s);
}

std::string PUTimer::Seconds() const {
  double left = duration - (Time::TimeSinceStart() - startTime);
  // Rounds up, so 9.2 seconds left shows 10; the small offset keeps 3.0000001 from showing as 4.
  return std::to_string(left > 0 ? static_cast<int>(std::ceil(left - 1e-6)) : 0);
}

void PUTimer::Disable() {
  // Also runs from the destructor. Killing the tween keeps a callback from firing for a dropped
  // effect.
  isActive = false;
  if (delayTweenCase) delayTweenCase->Kill();
  delayTweenCase.reset();
}

bool PUBehavior::ApplyToElement(IClickableObject*, Vec3) { return false; }

void PUBehavior::OnSelected() {
  SetSelected(true);
  SelectStateChanged.Invoke(true);
}

void PUBehavior::OnDeselected() {
  SetSelected(false);
  SelectStateChanged.Invoke(false);
}

std::string PUBehavior::GetFloatingMessage() const { return settings ? settings->floatingMessage : std::string(); }

void PUBehavior::PlayParticle(Vec3 position, Color* tint, float rotation) const {
  if (!settings || settings->particle.empty()) return;
  ParticleCaseRef effect = ParticlesController::PlayParticle(settings->particle);
  if (!effect) return;
  effect->SetPosition(position);
  if (ParticleSystem* ps = effect->GetParticleSystem()) ps->transform()->SetLocalEulerAngles({0, 0, rotation});
  if (tint) {
    // Copied, so the callback holds no pointer to the caller's colour.
    Color c = *tint;
    effect->ApplyToParticles([c](ParticleSystem& ps) { ps.settings.startColors = {c}; });
  }
}
