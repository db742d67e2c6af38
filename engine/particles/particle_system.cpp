/*
 * Emits, moves and retires particles in one flat vector. Play only resets the clocks and flags;
 * Update then feeds frame time to Simulate, which ages and compacts the live particles before
 * emitting new ones, so a newborn starts at age 0 and first moves on the following step. The
 * colour, size and flutter queries derive their values from a particle's age and change nothing.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
// Walks the tree without collecting, so the per-frame check allocates nothing.
bool AnyAlive(const GameObject* g) {
  // An inactive object ends the walk for its whole subtree, whatever its children hold.
  if (!g->ActiveInHierarchy()) return false;
  for (auto& c : g->Components())
    if (auto* s = dynamic_cast<const ParticleSystem*>(c.get()); s && s->IsAlive(false)) return true;
  for (int i = 0; i < g->ChildCount(); ++i)
    if (AnyAlive(g->GetChild(i))) return true;
  return false;
}

// A fixed or inverted range yields min without drawing a random number.
float Pick(Random& r, const FloatRange& range) {
  return range.max > range.min ? r.Range(range.min, range.max) : range.min;
}
}  // namespace

void ParticleSystem::Awake() { particles_.reserve(static_cast<size_t>(std::max(settings.maxParticles, 1))); }

void ParticleSystem::OnEnable() {
  if (settings.playOnAwake) Play();
}

// Restarts the clock, bursts and rate carry-over but leaves live particles alone, so playing again
// adds to what is still on screen.
void ParticleSystem::Play() {
  if (particles_.capacity() < static_cast<size_t>(settings.maxParticles))
    particles_.reserve(static_cast<size_t>(settings.maxParticles));
  playing_ = true;
  emitting_ = true;
  time_ = 0;
  rateAccumulator_ = 0;
  nextBurst_ = 0;
  // Nothing is emitted here: the caller usually places the system right after playing it, and the
  // first simulation step emits from wherever it then is.
}

// With particles left, playing_ stays true so that Update keeps ageing them; Simulate clears it
// once the last one dies.
void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  if (clear) Clear();
  playing_ = !particles_.empty();
}

void ParticleSystem::Clear() { particles_.clear(); }

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (emitting_ || !particles_.empty()) return true;
  if (!withChildren || !gameObject()) return false;
  for (int i = 0; i < gameObject()->ChildCount(); ++i)
    if (AnyAlive(gameObject()->GetChild(i))) return true;
  return false;
}

void ParticleSystem::Update() {
  if (!playing_) return;
  Simulate(settings.unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void ParticleSystem::Emit(int count) {
  Random& r = Runtime::Current().CosmeticRandom();
  Transform& t = gameObject()->transform();
  Vec3 origin = t.Position();
  float baseAngle = t.Rotation().ZDegrees() + 90;  // the object's up direction
  Vec3 scale = t.LossyScale();
  // The cap counts live particles, and whatever exceeds it is dropped, not postponed.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < settings.maxParticles; ++i) {
    ParticleInstance p;
    float dirDeg = baseAngle;
    Vec2 offset;
    switch (settings.shape) {
      case ParticleSettings::Shape::Point: dirDeg = r.Range(0.0f, 360.0f); break;
      case ParticleSettings::Shape::Circle: {
        dirDeg = r.Range(0.0f, 360.0f);
        // The square root spreads particles evenly over the disc: a draw of 0.25 lands at half the
        // radius, and that inner disc holds a quarter of the area.
        offset = Vec2{1, 0}.Rotated(dirDeg) * (settings.radius * std::sqrt(r.Value()));
        break;
      }
      case ParticleSettings::Shape::Cone: {
        dirDeg = baseAngle + r.Range(-settings.coneAngle, settings.coneAngle);
        // Removing the 90 degrees leaves the object's own rotation, so the cone's base is a line
        // along its local x axis.
        offset = Vec2{r.Range(-settings.radius, settings.radius), 0}.Rotated(baseAngle - 90);
        break;
      }
    }
    Vec2 dir = Vec2{1, 0}.Rotated(dirDeg);
    p.position = origin.xy() + Vec2{offset.x * scale.x, offset.y * scale.y};
    p.velocity = dir * Pick(r, settings.startSpeed);
    p.lifetime = std::max(0.01f, Pick(r, settings.startLifetime));
    p.size = Pick(r, settings.startSize) * std::max(scale.x, scale.y);
    p.rotation = Pick(r, settings.startRotation);
    p.angularVelocity = Pick(r, settings.angularVelocity);
    p.startColor = settings.startColors.empty()
                       ? Color::White()
                       : settings.startColors[static_cast<size_t>(r.Range(0, static_cast<int>(settings.startColors.size())))];
    p.flutterRate = Pick(r, settings.flutter);
    p.flutterPhase = r.Range(0.0f, 1.0f);
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  if (!playing_) return;
  // Age and move what lives; remove the dead without reallocating.
  size_t kept = 0;
  // With drag 2 and a step of 0.1 the factor is 0.8; the floor at 0 keeps a long step from
  // reversing the velocity.
  float dragFactor = settings.drag > 0 ? std::max(0.0f, 1.0f - settings.drag * dt) : 1.0f;
  for (size_t i = 0; i < particles_.size(); ++i) {
    ParticleInstance p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity.y -= settings.gravity * dt;
    p.velocity = p.velocity * dragFactor;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
    // Survivors slide down over the dead in order, so kept never passes i.
    particles_[kept++] = p;
  }
  particles_.resize(kept);

  if (emitting_) {
    time_ += dt;
    // Bursts at time 0 go out on the first step after Play, whatever its length.
    while (nextBurst_ < settings.bursts.size() && settings.bursts[nextBurst_].time <= time_) {
      Emit(settings.bursts[nextBurst_].count);
      ++nextBurst_;
    }
    if (settings.rateOverTime > 0) {
      // The fraction carries over: 30 per second over 0.05 s gives 1.5, so one particle goes out
      // and 0.5 waits for the next step.
      rateAccumulator_ += settings.rateOverTime * dt;
      int n = static_cast<int>(rateAccumulator_);
      rateAccumulator_ -= n;
      Emit(n);
    }
    if (time_ >= settings.duration) {
      if (settings.looping) {
        time_ = 0;
        nextBurst_ = 0;
      } else {
        emitting_ = false;
      }
    }
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

Color ParticleSystem::ColorOf(const ParticleInstance& p) const {
  const auto& keys = settings.colorOverLifetime;
  if (keys.empty()) return p.startColor;
  float t = p.Life01();
  Color m = keys.front().color;
  if (t >= keys.back().time) {
    m = keys.back().color;
  } else {
    // Finds the first key at or after t, which needs keys in ascending time. Between keys at 0.2
    // and 0.6, t = 0.3 blends by 0.25.
    for (size_t i = 1; i < keys.size(); ++i) {
      if (t <= keys[i].time) {
        float span = keys[i].time - keys[i - 1].time;
        m = Color::Lerp(keys[i - 1].color, keys[i].color, span > 0 ? (t - keys[i - 1].time) / span : 1);
        break;
      }
    }
  }
  return p.startColor * m;
}

float ParticleSystem::SizeOf(const ParticleInstance& p) const {
  if (settings.sizeOverLifetime.Empty()) return p.size;
  return p.size * settings.sizeOverLifetime.Evaluate(p.Life01());
}

float ParticleSystem::FlutterOf(const ParticleInstance& p) const {
  if (p.flutterRate == 0) return 1;
  // Rate and phase are in turns. At rate 2, age 0.25 and phase 0 the particle is half a turn in,
  // giving -1: full width, mirrored.
  return std::cos((p.age * p.flutterRate + p.flutterPhase) * 2 * kPi);
}

}  // namespace engine
