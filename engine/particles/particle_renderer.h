#pragma once
// Draws the particles of the ParticleSystem on the same object.

#include "engine/render/renderer2d.h"
#include "engine/render/sprite.h"

namespace engine {

class ParticleSystem;
enum class ParticleLook;

// Paints a look's sprite now (once per runtime), so that the first burst using it paints nothing.
void PaintParticleLook(ParticleLook look);

class ParticleRenderer : public Renderer2D {
 public:
  void Awake() override;
  void Draw(DrawContext& context) override;

 private:
  ParticleSystem* system_ = nullptr;
};

}  // namespace engine
