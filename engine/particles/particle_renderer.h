#pragma once
// Draws the particles of the ParticleSystem on the same object.

#include "engine/render/renderer2d.h"
#include "engine/render/sprite.h"

namespace engine {

class ParticleSystem;

class ParticleRenderer : public Renderer2D {
 public:
  void Awake() override;
  void Draw(DrawContext& context) override;

 private:
  ParticleSystem* system_ = nullptr;
};

}  // namespace engine
