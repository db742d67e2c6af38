#pragma once
// Registry of named particle effects. Each effect keeps a pool of instances of its template; playing
// one takes an instance, starts it (optionally after a delay) and returns a handle to place it. A
// check every frame returns finished instances to their pools.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_template.h"
#include "engine/time/tween.h"
#include "framework/pools/pool.h"

namespace engine {
class ParticleSystem;
}

// Handle of one playing instance.
class ParticleCase {
 public:
  ParticleCase(engine::ParticleSystem* system, bool resetParent);
  engine::ParticleSystem* GetParticleSystem() const;
  bool ResetParent() const { return resetParent_; }
  ParticleCase* SetPosition(engine::Vec3 worldPosition);
  // Runs the action on the instance's own system, then on every other system among its descendants.
  void ApplyToParticles(const std::function<void(engine::ParticleSystem&)>& action);

 private:
  engine::Ref<engine::ParticleSystem> system_;
  bool resetParent_;
};
using ParticleCaseRef = std::shared_ptr<ParticleCase>;

// One registered effect.
class Particle {
 public:
  Particle() = default;
  Particle(std::string name, engine::ObjectTemplateRef tmpl) : particleName(std::move(name)), particleTemplate(std::move(tmpl)) {}

  std::string particleName;
  engine::ObjectTemplateRef particleTemplate;

  // Checks the name and template and makes the pool "Particle_" + name on the first call.
  void Init();
  ParticleCaseRef Play();
  // Makes and wakes instances until count of them are free at once, so that a burst of plays of this
  // effect takes them without building or waking objects mid-move.
  void Prewarm(int count);
  void Destroy();
  bool IsInitialized() const { return isInitialized; }
  Pool* ParticlePool() const { return pool_.get(); }

 private:
  std::unique_ptr<Pool> pool_;
  bool isInitialized = false;
  int warmed_ = 0;
};

class ParticlesController : public engine::Component {
 public:
  // The authored effects, registered by Init in order.
  std::vector<std::unique_ptr<Particle>> particles;

  void Init();
  static int RegisterParticle(Particle* particle);
  static int RegisterParticle(const std::string& name, engine::ObjectTemplateRef tmpl);
  static ParticleCaseRef PlayParticle(const std::string& name, float delay = 0);
  static ParticleCaseRef PlayParticle(int hash, float delay = 0);
  static ParticleCaseRef PlayParticle(Particle* particle, float delay = 0);
  // Readies count free instances of the named effect (see Particle::Prewarm); unknown names do nothing.
  static void PrewarmParticle(const std::string& name, int count);

  static size_t ActiveCount();
  static size_t DelayedCount();

  void OnDestroy() override;

 private:
  engine::RoutineHandle checkRoutine_;
};
