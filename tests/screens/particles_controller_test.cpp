/*
 * Checks how particle effects are registered, played, delayed, pooled and torn down, and then how
 * a single particle system ages its particles. The fixture registers one effect, Confetti, through
 * a controller, and the tests reach it through static calls that hand back a case wrapping a
 * pooled system. Time is virtual and moves a fixed amount per frame, so frame counts below convert
 * directly to seconds. The last test uses a bare system without controller or pool.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/particles/particle_system.h"
#include "framework/pools/pool_manager.h"
#include "screens/particles/particles_controller.h"
#include "tests/support/test_runtime.h"

using namespace engine;

namespace {
// Five particles at time 0, each living exactly 1 s because both ends of the lifetime range are
// equal. The tests count frames against that second, so changing it means changing their step
// counts too.
ObjectTemplateRef BurstTemplate(const std::string& name) {
  return MakeTemplate(name, [](GameObject& g) {
    auto* s = g.AddComponent<ParticleSystem>();
    s->settings.duration = 0.1f;
    s->settings.bursts = {{0, 5}};
    s->settings.startLifetime = {1, 1};
  });
}

struct Particles : ::testing::Test {
  // One frame is 0.1 s of virtual time.
  Runtime rt{testing_support::VirtualOptions(0.1f)};
  LogCapture logs;
  ParticlesController* controller = nullptr;
  void SetUp() override {
    controller = GameObject::Create("controller")->AddComponent<ParticlesController>();
    // The effect has to be in the list before Init, which registers what it finds there; the
    // duplicate test relies on Confetti being known already.
    controller->particles.push_back(std::make_unique<Particle>("Confetti", BurstTemplate("Confetti")));
    controller->Init();
  }
};
}  // namespace

TEST_F(Particles, DuplicateAndBrokenRegistrationsAreRefused) {
  EXPECT_EQ(ParticlesController::RegisterParticle("Confetti", BurstTemplate("Other")), -1);
  EXPECT_TRUE(logs.Contains("[Particle Controller]: Particle with name Confetti already register!"));
  EXPECT_EQ(ParticlesController::RegisterParticle("", BurstTemplate("x")), -1);
  EXPECT_TRUE(logs.Contains("[Particle Controller]: Particle can't be initialized with empty name!"));
  EXPECT_EQ(ParticlesController::RegisterParticle("NoTemplate", nullptr), -1);
  EXPECT_EQ(ParticlesController::PlayParticle("Sparkles"), nullptr);
  EXPECT_TRUE(logs.Contains("[Particles System]: Particle with type Sparkles is missing!"));
  EXPECT_EQ(ParticlesController::PlayParticle(12345), nullptr);
  EXPECT_TRUE(logs.Contains("[Particles System]: Particle with hash 12345 is missing!"));
  // The cast names the overload that takes a particle pointer, apart from the ones by name and by
  // hash tried above.
  EXPECT_EQ(ParticlesController::PlayParticle(static_cast<Particle*>(nullptr)), nullptr);
  EXPECT_TRUE(logs.Contains("PlayParticle error: 'particle' cannot be null."));
  // The first registration still plays.
  EXPECT_NE(ParticlesController::PlayParticle("Confetti"), nullptr);
}

TEST_F(Particles, DelayedPlayWaitsStoppedThenReturnsToThePoolAfterTheLastParticle) {
  // A delay of 0.5 s is five frames. Until then the instance is already taken from the pool and
  // active, but counted as delayed and not playing.
  auto c = ParticlesController::PlayParticle("Confetti", 0.5f);
  ASSERT_NE(c, nullptr);
  ParticleSystem* s = c->GetParticleSystem();
  EXPECT_TRUE(s->gameObject()->ActiveSelf());
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(ParticlesController::DelayedCount(), 1u);
  // Four frames make 0.4 s, still short of the delay.
  rt.StepFrames(4);
  EXPECT_FALSE(s->IsPlaying());
  // Two more reach 0.6 s. Stopping at five frames would make the result depend on how 0.1 adds up
  // to 0.5.
  rt.StepFrames(2);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(ParticlesController::ActiveCount(), 1u);
  EXPECT_EQ(ParticlesController::DelayedCount(), 0u);
  rt.StepFrames(12);  // particles live 1 s
  EXPECT_FALSE(s->gameObject()->ActiveSelf());
  EXPECT_EQ(ParticlesController::ActiveCount(), 0u);
}

TEST_F(Particles, TwoBurstsAtOnceUseTwoPooledInstancesAndAreReused) {
  auto a = ParticlesController::PlayParticle("Confetti");
  auto b = ParticlesController::PlayParticle("Confetti");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->GetParticleSystem(), b->GetParticleSystem());
  // Moving the case must move the pooled system it wraps, which is how a caller places an effect.
  a->SetPosition({1, 2, 0});
  EXPECT_EQ(a->GetParticleSystem()->transform()->Position(), Vec3(1, 2, 0));
  // 1.5 s outlasts the 1 s particles, so both instances are back in the pool before the next play.
  rt.StepFrames(15);
  auto* pool = static_cast<Pool*>(PoolManager::GetPoolByName("Particle_Confetti"));
  const int pooled = pool->Count();
  EXPECT_GE(pooled, 2);
  auto again = ParticlesController::PlayParticle("Confetti");
  // Either instance may come back, as the order of reuse is left open; what counts is that the
  // pool did not grow.
  EXPECT_TRUE(again->GetParticleSystem() == a->GetParticleSystem() || again->GetParticleSystem() == b->GetParticleSystem());
  EXPECT_EQ(pool->Count(), pooled);
}

TEST_F(Particles, PrewarmedInstancesTakeABurstOfPlaysWithoutGrowingThePool) {
  // Two already playing stay theirs: the prewarm readies free instances beside them.
  auto playing = ParticlesController::PlayParticle("Confetti");
  auto playing2 = ParticlesController::PlayParticle("Confetti");
  ParticlesController::PrewarmParticle("Confetti", 6);
  // A name that was never registered: the call only has to return.
  ParticlesController::PrewarmParticle("Unknown", 6);
  auto* pool = static_cast<Pool*>(PoolManager::GetPoolByName("Particle_Confetti"));
  const int pooled = pool->Count();
  // Two playing plus six free ones make at least eight.
  EXPECT_GE(pooled, 8);
  std::vector<ParticleCaseRef> burst;
  for (int i = 0; i < 6; ++i) burst.push_back(ParticlesController::PlayParticle("Confetti"));
  EXPECT_EQ(pool->Count(), pooled);
  for (auto& c : burst) {
    ASSERT_NE(c, nullptr);
    ParticleSystem* s = c->GetParticleSystem();
    EXPECT_NE(s, playing->GetParticleSystem());
    EXPECT_NE(s, playing2->GetParticleSystem());
    // Woken ahead: the particle buffer is already there.
    EXPECT_GE(s->Particles().capacity(), static_cast<size_t>(s->settings.maxParticles));
  }
  // No frame has been stepped in this test, so nothing has ended: 2 + 6 = 8.
  EXPECT_EQ(ParticlesController::ActiveCount(), 8u);
}

TEST_F(Particles, DestroyingTheControllerDestroysEveryEffect) {
  // Delayed by 1 s so that a waiting effect exists when the controller goes, which is the entry
  // the delayed count below must lose.
  ParticlesController::PlayParticle("Confetti", 1.0f);
  Destroy(controller->gameObject());
  rt.Step();
  EXPECT_FALSE(PoolManager::HasPool("Particle_Confetti"));
  EXPECT_EQ(ParticlesController::DelayedCount(), 0u);
  EXPECT_EQ(ParticlesController::PlayParticle("Confetti"), nullptr);
}

TEST(ParticleSystemTest, BurstLivesItsLifetimeUnderGravity) {
  Runtime rt(testing_support::VirtualOptions(0.05f));
  auto* s = GameObject::Create("p")->AddComponent<ParticleSystem>();
  s->settings.bursts = {{0, 10}};
  s->settings.duration = 0.1f;
  // With no starting speed, gravity alone moves the particles, which makes the fall below
  // predictable.
  s->settings.startSpeed = {0, 0};
  s->settings.gravity = 10;
  s->settings.startLifetime = {0.5f, 0.5f};
  s->settings.colorOverLifetime = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
  s->Play();
  s->transform()->SetPosition({3, 0, 0});  // placed after Play, as callers do: it emits from here
  rt.Step();
  ASSERT_EQ(s->Particles().size(), 10u);
  EXPECT_NEAR(s->Particles()[0].position.x, 3, 1e-4);
  rt.StepFrames(5);  // 0.25 s
  // A free fall of 0.25 s at 10 gives 10 * 0.25 * 0.25 / 2 = 0.31. The bound of 0.2 leaves room
  // for the error of stepping in 0.05 s frames.
  EXPECT_LT(s->Particles()[0].position.y, -0.2f);
  // Alpha runs from 1 to 0 over the 0.5 s lifetime, so it is one half at 0.25 s. One frame changes
  // it by 0.1, so the tolerance notices an age that is a whole frame off.
  EXPECT_NEAR(s->ColorOf(s->Particles()[0]).a, 0.5f, 0.05f);
  // Eleven frames after the burst make 0.55 s, just past the lifetime.
  rt.StepFrames(6);
  EXPECT_TRUE(s->Particles().empty());
  EXPECT_FALSE(s->IsAlive());
}
