#pragma once
// A small particle system: bursts and a steady rate, lifetime, velocity, gravity, drag, rotation, and
// colour and size over life. Simulation only; a renderer component draws the particles.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/curve.h"
#include "engine/core/math.h"

namespace engine {

struct FloatRange {
  float min = 0, max = 0;
  FloatRange() = default;
  FloatRange(float v) : min(v), max(v) {}
  FloatRange(float a, float b) : min(a), max(b) {}
};

// How a particle looks; the renderer has a sprite for each.
enum class ParticleLook { Circle, Square, Confetti, Star, Spark, Ring };

struct ColorKey {
  float time;
  Color color;
};

struct ParticleSettings {
  float duration = 1;
  bool looping = false;
  bool playOnAwake = false;
  // Particles keep playing while the game is paused when set.
  bool unscaledTime = false;
  int maxParticles = 200;

  struct Burst {
    float time = 0;
    int count = 10;
  };
  std::vector<Burst> bursts;
  float rateOverTime = 0;

  enum class Shape { Point, Circle, Cone };
  Shape shape = Shape::Cone;
  float radius = 0;
  // Cone: half-angle of the spread around the object's up direction, in degrees.
  float coneAngle = 30;

  FloatRange startLifetime{1, 1};
  FloatRange startSpeed{5, 5};
  FloatRange startSize{0.2f, 0.2f};
  FloatRange startRotation{0, 0};
  FloatRange angularVelocity{0, 0};
  // Each particle takes one of these at random (white when empty).
  std::vector<Color> startColors;
  // World units per second squared, downwards.
  float gravity = 0;
  // Fraction of speed lost per second.
  float drag = 0;
  // Multiplies the colour over the particle's life (0..1); empty keeps it.
  std::vector<ColorKey> colorOverLifetime;
  // Multiplies the size over the particle's life; empty keeps it.
  AnimationCurve sizeOverLifetime;
  // Confetti flip: the particle's width swings at this rate (turns per second); 0 = none.
  FloatRange flutter{0, 0};

  ParticleLook look = ParticleLook::Circle;
  int sortingOrder = 100;
  // Additive blending for glows and sparks.
  bool additive = false;
};

struct ParticleInstance {
  Vec2 position;
  Vec2 velocity;
  float rotation = 0;
  float angularVelocity = 0;
  float size = 0;
  Color startColor;
  float age = 0;
  float lifetime = 1;
  float flutterRate = 0;
  float flutterPhase = 0;

  float Life01() const { return lifetime > 0 ? age / lifetime : 1; }
};

class ParticleSystem : public Component {
 public:
  ParticleSettings settings;

  void Play();
  // Stops emitting; live particles finish their life unless clear is set.
  void Stop(bool clear = false);
  void Clear();
  bool IsPlaying() const { return playing_; }
  bool IsEmitting() const { return emitting_; }
  // Playing or with live particles; withChildren also counts systems on child objects.
  bool IsAlive(bool withChildren = true) const;
  const std::vector<ParticleInstance>& Particles() const { return particles_; }
  // Colour and size of a particle now, after the over-life modifiers.
  Color ColorOf(const ParticleInstance& p) const;
  float SizeOf(const ParticleInstance& p) const;
  // Width factor of a fluttering particle (1 when it does not flutter).
  float FlutterOf(const ParticleInstance& p) const;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // Advances by dt seconds (Update calls it with the frame time).
  void Simulate(float dt);

 private:
  void Emit(int count);
  bool playing_ = false;
  bool emitting_ = false;
  float time_ = 0;
  float rateAccumulator_ = 0;
  size_t nextBurst_ = 0;
  std::vector<ParticleInstance> particles_;
};

}  // namespace engine
