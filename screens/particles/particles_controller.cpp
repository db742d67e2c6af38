/*
 * Plays pooled particle effects by name, hash or pointer and takes finished instances back.
 * Registration builds a pool for the effect; a play takes an instance, wraps it in a case and puts
 * that in the active list, at once or when a delay timer fires. A routine goes over the active
 * list frame by frame and switches off what has finished, which frees the instance for its pool.
 * The lists and the registry belong to the current runtime, not to the controller object, so the
 * static methods share them.
 */
#include "screens/particles/particles_controller.h"

#include <memory_resource>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/particles/particle_renderer.h"
#include "engine/particles/particle_system.h"
#include "framework/pools/pool_manager.h"
#include "startup/save/string_hash.h"

using engine::GameObject;
using engine::Log;
using engine::ParticleSystem;

namespace {

struct ParticlesState {
  // Keyed by the hash of the name. The pointers don't own their effects, so an effect must outlive
  // its entry here.
  std::unordered_map<int, Particle*> registerParticles;
  // Effects registered by name and template are owned here; authored ones by their controller.
  std::vector<std::unique_ptr<Particle>> owned;
  std::vector<ParticleCaseRef> activeParticles;
  std::vector<engine::TweenCaseRef> delayedParticles;
};
ParticlesState& CurrentParticlesState() { return engine::Runtime::Current().Static<ParticlesState>(); }

void DisableCase(const ParticleCase& c) {
  ParticleSystem* system = c.GetParticleSystem();
  if (!system) return;
  GameObject* obj = system->gameObject();
  // Detached before it is switched off, or the instance would stay under whatever object the
  // effect was attached to and share its fate.
  if (c.ResetParent() && obj->Parent()) obj->SetParent(nullptr, true);
  system->Stop(true);
  obj->SetActive(false);
}

engine::Routine CheckRoutine() {
  while (true) {
    auto& active = CurrentParticlesState().activeParticles;
    // Runs from the back, so that an erase shifts only cases already looked at.
    for (size_t i = active.size(); i-- > 0;) {
      ParticleSystem* system = active[i]->GetParticleSystem();
      if (!system) {
        active.erase(active.begin() + static_cast<long>(i));
      } else if (!system->IsAlive(true)) {
        DisableCase(*active[i]);
        active.erase(active.begin() + static_cast<long>(i));
      }
    }
    // Live particles draw, so the loop runs while there is anything to check.
    co_await engine::NextFrameWhileAwake{};
  }
}

// Cases come from a pool: after the first plays their blocks are reused. Never destroyed, as cases may
// outlive any runtime (main thread only).
std::pmr::unsynchronized_pool_resource& CasePool() {
  static auto* pool = new std::pmr::unsynchronized_pool_resource();
  return *pool;
}

// Activation of an instance, immediate or after a delay on the game clock.
ParticleCaseRef Activate(ParticleSystem* system, float delay) {
  system->gameObject()->SetActive(true);
  auto c = std::allocate_shared<ParticleCase>(std::pmr::polymorphic_allocator<ParticleCase>(&CasePool()), system, true);
  if (delay > 0) {
    // A waiting instance stays active but stopped. It is not in the active list yet, because
    // CheckRoutine would find it not alive and take it back before its start.
    system->Stop(true);
    // The timer finds itself in the pending list by address; holding a reference to itself would
    // keep it alive for ever once killed.
    auto self = std::make_shared<const engine::TweenCase*>(nullptr);
    engine::TweenCaseRef timer = engine::Tween::DelayedCall(delay, [c, self] {
      if (ParticleSystem* s = c->GetParticleSystem()) s->Play();
      // Added even if the system is gone; CheckRoutine drops such a case on its next pass.
      CurrentParticlesState().activeParticles.push_back(c);
      std::erase_if(CurrentParticlesState().delayedParticles, [&](const engine::TweenCaseRef& t) { return t.get() == *self; });
    });
    *self = timer.get();
    CurrentParticlesState().delayedParticles.push_back(timer);
  } else {
    system->Play();
    CurrentParticlesState().activeParticles.push_back(c);
  }
  return c;
}

}  // namespace

ParticleCase::ParticleCase(ParticleSystem* system, bool resetParent) : system_(system), resetParent_(resetParent) {}

ParticleSystem* ParticleCase::GetParticleSystem() const { return system_.get(); }

ParticleCase* ParticleCase::SetPosition(engine::Vec3 worldPosition) {
  if (auto* s = system_.get()) s->transform()->SetPosition(worldPosition);
  return this;
}

// Runs the action on the case's own system first, then on those below it. The search result is
// compared with the own system, so that one isn't treated twice.
void ParticleCase::ApplyToParticles(const std::function<void(engine::ParticleSystem&)>& action) {
  auto* own = system_.get();
  if (!own) return;
  action(*own);
  std::vector<engine::ParticleSystem*> all;
  own->gameObject()->GetComponentsInChildren(all, true);
  for (auto* s : all)
    if (s != own) action(*s);
}

namespace {
constexpr int kPrewarmedInstances = 4;
}  // namespace

void Particle::Init() {
  if (particleName.empty()) {
    Log::Error("[Particles]: Particle name can't be empty!");
    return;
  }
  if (!particleTemplate) {
    Log::Error("[Particles]: Particle " + particleName + " has no template linked!");
    return;
  }
  if (!pool_) {
    pool_ = std::make_unique<Pool>(particleTemplate, "Particle_" + particleName);
    // Made up front so that bursts in play (several planks falling together) take instances
    // without building objects mid-move.
    pool_->CreatePoolObjects(kPrewarmedInstances);
    GameObject* probe = pool_->Count() > 0 ? pool_->GetPooledObject() : nullptr;
    if (probe) {
      // This is logged but Init still completes; PlayParticle then finds no system and returns
      // null.
      if (!probe->GetComponent<engine::ParticleSystem>())
        Log::Error("[Particles]: The template of particle " + particleName + " has no particle system!");
      // Each look is painted once, here at start-up rather than on the first burst in play.
      std::vector<ParticleSystem*> systems;
      probe->GetComponentsInChildren(systems, true);
      for (ParticleSystem* s : systems) engine::PaintParticleLook(s->settings.look);
      probe->SetActive(false);
    }
  }
  isInitialized = true;
}

void Particle::Prewarm(int count) {
  if (!isInitialized) Init();
  // warmed_ holds the largest count asked for so far: after 6, a request for 4 returns at once,
  // while 8 takes 8 together.
  if (!pool_ || count <= warmed_) return;
  auto& s = CurrentParticlesState();
  // Taken together, as a burst would take them: every instance is made and woken (its particle
  // buffers reserved), and the lists that track playing instances reach the size the burst needs.
  std::vector<GameObject*> taken;
  taken.reserve(static_cast<size_t>(count));
  std::vector<ParticleCaseRef> cases;
  cases.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    GameObject* obj = pool_->GetPooledObject();
    if (!obj) break;
    taken.push_back(obj);
    // These cases are never played; when the vector goes at the end of the method, their blocks
    // return to CasePool for later plays.
    cases.push_back(std::allocate_shared<ParticleCase>(std::pmr::polymorphic_allocator<ParticleCase>(&CasePool()),
                                                       obj->GetComponent<ParticleSystem>(), true));
  }
  // Released only when all are taken; released one by one, the pool could hand out the same
  // instance each time.
  for (GameObject* obj : taken) obj->SetActive(false);
  s.activeParticles.reserve(s.activeParticles.size() + cases.size());
  warmed_ = count;
}

ParticleCaseRef Particle::Play() { return ParticlesController::PlayParticle(this); }

void Particle::Destroy() {
  if (pool_) {
    PoolManager::DestroyPool(pool_.get());
    pool_.reset();
  }
  // With this and warmed_ reset, a later play or prewarm builds a new pool through Init.
  isInitialized = false;
  warmed_ = 0;
}

void ParticlesController::Init() {
  for (auto& p : particles) RegisterParticle(p.get());
  // Without this routine finished effects would never leave the active list.
  checkRoutine_ = StartRoutine(CheckRoutine());
}

int ParticlesController::RegisterParticle(Particle* particle) {
  if (!particle) return -1;
  if (particle->particleName.empty()) {
    Log::Error("[Particle Controller]: Particle can't be initialized with empty name!");
    return -1;
  }
  if (!particle->particleTemplate) {
    Log::Error("[Particle Controller]: Particle " + particle->particleName + " has no template linked!");
    return -1;
  }
  int hash = HashString(particle->particleName);
  auto& s = CurrentParticlesState();
  // Checked before Init, so a refused effect builds no pool. Since only hashes are compared, two
  // different names with the same hash count as duplicates.
  if (s.registerParticles.count(hash)) {
    Log::Error("[Particle Controller]: Particle with name " + particle->particleName + " already register!");
    return -1;
  }
  particle->Init();
  s.registerParticles[hash] = particle;
  return hash;
}

int ParticlesController::RegisterParticle(const std::string& name, engine::ObjectTemplateRef tmpl) {
  auto p = std::make_unique<Particle>(name, std::move(tmpl));
  int hash = RegisterParticle(p.get());
  // Kept only when registered; on failure p frees the effect at return, and nothing in the
  // registry points to it. Moving the unique_ptr leaves the effect's address unchanged, so the
  // registered pointer stays valid.
  if (hash != -1) CurrentParticlesState().owned.push_back(std::move(p));
  return hash;
}

ParticleCaseRef ParticlesController::PlayParticle(const std::string& name, float delay) {
  auto& reg = CurrentParticlesState().registerParticles;
  auto it = reg.find(HashString(name));
  if (it == reg.end()) {
    Log::Error("[Particles System]: Particle with type " + name + " is missing!");
    return nullptr;
  }
  return PlayParticle(it->second, delay);
}

ParticleCaseRef ParticlesController::PlayParticle(int hash, float delay) {
  auto& reg = CurrentParticlesState().registerParticles;
  auto it = reg.find(hash);
  if (it == reg.end()) {
    Log::Error("[Particles System]: Particle with hash " + std::to_string(hash) + " is missing!");
    return nullptr;
  }
  return PlayParticle(it->second, delay);
}

ParticleCaseRef ParticlesController::PlayParticle(Particle* particle, float delay) {
  if (!particle) {
    Log::Error("PlayParticle error: 'particle' cannot be null. Please provide a valid Particle instance.");
    return nullptr;
  }
  // If Init fails there is no pool and the result is null, so callers must be ready for a null
  // case.
  if (!particle->IsInitialized()) particle->Init();
  Pool* pool = particle->ParticlePool();
  GameObject* obj = pool ? pool->GetPooledObject() : nullptr;
  ParticleSystem* system = obj ? obj->GetComponent<ParticleSystem>() : nullptr;
  if (!system) {
    if (obj) obj->SetActive(false);
    return nullptr;
  }
  return Activate(system, delay);
}

void ParticlesController::PrewarmParticle(const std::string& name, int count) {
  auto& reg = CurrentParticlesState().registerParticles;
  auto it = reg.find(HashString(name));
  // An unknown name is passed over without an error here, unlike in PlayParticle.
  if (it != reg.end()) it->second->Prewarm(count);
}

// A delayed effect counts only in DelayedCount until its timer fires.
size_t ParticlesController::ActiveCount() { return CurrentParticlesState().activeParticles.size(); }
size_t ParticlesController::DelayedCount() { return CurrentParticlesState().delayedParticles.size(); }

void ParticlesController::OnDestroy() {
  auto& s = CurrentParticlesState();
  // Timers go first, so none can fire on an instance of a destroyed pool. The registry is walked
  // before owned is cleared, since some of its pointers lead to effects held there.
  for (auto& t : s.delayedParticles)
    if (t) t->Kill();
  s.delayedParticles.clear();
  s.activeParticles.clear();
  for (auto& [hash, p] : s.registerParticles) p->Destroy();
  s.registerParticles.clear();
  s.owned.clear();
}
