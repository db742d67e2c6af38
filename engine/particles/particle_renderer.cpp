/*
 * Paints one white sprite for each particle look on first use and draws the particles with it. Art
 * keeps the sprites in storage held by the current Runtime, and PaintParticleLook can fill a slot
 * ahead of the first draw. Draw reads the particles and their size, colour and flutter from the
 * ParticleSystem found in Awake; without one it draws nothing.
 */
#include "engine/particles/particle_renderer.h"

#include <array>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/particles/particle_system.h"
#include "engine/render/draw_context.h"
#include "engine/render/painter.h"
#include "engine/render/path.h"
#include "engine/render/texture.h"

namespace engine {

namespace {
// Look values index the sprite array, so they have to stay below this count; a new look needs it
// raised and a case in DrawLook.
constexpr int kLookCount = 6;
constexpr float kArtPixels = 64;

SpritePtr DrawLook(ParticleLook look) {
  const int n = static_cast<int>(kArtPixels);
  Painter p(n, n);
  float c = n / 2.0f;
  Path path;
  switch (look) {
    case ParticleLook::Circle: path.Circle(c, c, c - 2); break;
    case ParticleLook::Square: path.RoundedRect(4, 4, n - 8.0f, n - 8.0f, 6); break;
    case ParticleLook::Confetti: path.RoundedRect(2, n * 0.22f, n - 4.0f, n * 0.56f, 4); break;
    case ParticleLook::Star: path.Star(c, c, c - 2, c * 0.45f, 5); break;
    case ParticleLook::Spark: {
      p.Fill(Path().Circle(c, c, c), Paint::Radial({c, c}, c, Color(1, 1, 1, 1), Color(1, 1, 1, 0)));
      return p.ToSprite({0.5f, 0.5f}, kArtPixels);
    }
    case ParticleLook::Ring: {
      Path ring;
      // Even-odd filling leaves just the band between radius 30 and radius 23, 7 pixels wide,
      // instead of a full disc.
      ring.Circle(c, c, c - 2).Circle(c, c, c - 9).SetFillRule(FillRule::EvenOdd);
      p.Fill(ring, Color::White());
      return p.ToSprite({0.5f, 0.5f}, kArtPixels);
    }
  }
  p.Fill(path, Color::White());
  // A touch of shading so flat shapes read as little objects.
  p.InnerShadow(path, Color(0, 0, 0, 0.18f), {0, -3}, 4);
  return p.ToSprite({0.5f, 0.5f}, kArtPixels);
}

struct LookArt {
  std::array<SpritePtr, kLookCount> sprites;
};

const Sprite& Art(ParticleLook look) {
  auto& art = Runtime::Current().Static<LookArt>();
  auto& s = art.sprites[static_cast<size_t>(look)];
  if (!s) s = DrawLook(look);
  return *s;
}
}  // namespace

void PaintParticleLook(ParticleLook look) {
  // The premultiplied copy too: the software renderer samples particles from it.
  if (const TexturePtr& t = Art(look).texture()) t->PremultipliedArgb();
}

void ParticleRenderer::Awake() {
  system_ = GetComponent<ParticleSystem>();
  // The sorting order is copied once here, so a later change to the setting is not picked up by
  // this class, while the look is read again on each draw.
  if (system_) SetSortingOrder(system_->settings.sortingOrder);
}

void ParticleRenderer::Draw(DrawContext& context) {
  if (!system_) return;
  const auto& particles = system_->Particles();
  if (particles.empty()) return;
  const Sprite& sprite = Art(system_->settings.look);
  float z = transform()->Position().z;
  for (const auto& p : particles) {
    float size = system_->SizeOf(p);
    if (size <= 0) continue;
    Color color = system_->ColorOf(p);
    if (color.a <= 0) continue;
    // Flutter scales the width alone: size 2 with flutter 0.5 gives 1 by 2.
    Vec2 scale{size * system_->FlutterOf(p), size};
    // The art is one unit across at its pixels-per-unit, so scale is the size in world units.
    context.DrawSprite(sprite, {p.position.x, p.position.y, z}, p.rotation, scale, color);
  }
}

}  // namespace engine
