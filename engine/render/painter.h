#pragma once
// A drawing surface for making textures at run time (the game's planks, screws, buttons and icons).
// Anti-aliased vector drawing in pixels, origin top-left, y down; colours are straight alpha and the
// surface composites premultiplied, so translucent layers and edges blend correctly.
//
//   Painter p(200, 60);
//   Path bar; bar.RoundedRect(4, 4, 192, 52, 26);
//   p.DropShadow(bar, Color(0, 0, 0, 0.35f), {0, 3}, 6);
//   p.Fill(bar, Paint::Linear({0, 4}, {0, 56}, Color::Hex(0xFFB347), Color::Hex(0xF08A24)));
//   p.Stroke(bar, Color::Hex(0x8A4B12), {.width = 3});
//   SpritePtr sprite = p.ToSprite({0.5f, 0.5f}, 100);

#include <memory>
#include <string>

#include "engine/render/color32.h"
#include "engine/render/paint.h"
#include "engine/render/path.h"
#include "engine/render/sprite.h"

namespace engine {

enum class LineJoin { Miter, Round, Bevel };
enum class LineCap { Butt, Round, Square };

struct StrokeStyle {
  float width = 1;
  LineJoin join = LineJoin::Round;
  LineCap cap = LineCap::Round;
  float miterLimit = 10;
  std::vector<float> dashes;  // on, off, on ... lengths; empty for a solid line
};

class Painter {
 public:
  // A transparent surface; sizes below 1 become 1.
  Painter(int width, int height);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }

  void Clear(Color color = Color::Clear());
  void Fill(const Path& path, const Paint& paint);
  void Stroke(const Path& path, const Paint& paint, const StrokeStyle& style = {});
  // Makes the path's area fully transparent (drilled holes, cut corners).
  void Erase(const Path& path);
  // A soft shadow: the path's shape blurred by about blurRadius pixels, moved by offset. Draw it
  // before the shape itself.
  void DropShadow(const Path& path, Color color, Vec2 offset, float blurRadius);
  // A soft shadow cast inside the shape from its edges (recessed holes, pressed buttons).
  void InnerShadow(const Path& path, Color color, Vec2 offset, float blurRadius);
  // Draws a texture into the rectangle, multiplied by opacity.
  void DrawTexture(const Texture& texture, float x, float y, float width, float height, float opacity = 1);

  // Later drawing stays inside the path (intersected with any clip already set) until Restore or
  // ResetClip.
  void Clip(const Path& path);
  void ResetClip();
  // Save and restore the clip and the transform.
  void Save();
  void Restore();
  void Translate(float x, float y);
  // Clockwise on screen, about the current origin.
  void Rotate(float degrees);
  void Scale(float sx, float sy);
  // Multiplies the alpha of everything drawn after it (1 = opaque).
  void SetOpacity(float opacity) { opacity_ = mathf::Clamp01(opacity); }

  // Straight-alpha pixel.
  Color32 GetPixel(int x, int y) const;
  TexturePtr ToTexture() const;
  SpritePtr ToSprite(Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f, SpriteBorder border = {}) const;
  bool SavePng(const std::string& path) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int width_;
  int height_;
  float opacity_ = 1;
};

}  // namespace engine
