#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/render_device.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
constexpr float kReferencePixelsPerUnit = 100;
}

Vec2 Image::NativeSize() const {
  if (!sprite_) return {};
  float k = kReferencePixelsPerUnit / sprite_->pixelsPerUnit();
  return {sprite_->rect().width * k, sprite_->rect().height * k};
}

void Image::SetNativeSize() {
  if (auto* rt = GetComponent<RectTransform>(); rt && sprite_) {
    Vec2 size = NativeSize();
    rt->SetSizeWithCurrentAnchors(0, size.x);
    rt->SetSizeWithCurrentAnchors(1, size.y);
  }
}

Rect Image::DrawnRect(const Rect& r) const {
  if (!preserveAspect_ || !sprite_ || sprite_->rect().height <= 0 || r.height <= 0) return r;
  float spriteAspect = sprite_->rect().width / sprite_->rect().height;
  float rectAspect = r.width / r.height;
  Vec2 pivotFrac{-r.x / r.width, -r.y / r.height};
  if (spriteAspect > rectAspect) {
    float h = r.width / spriteAspect;
    return {r.x, r.y + (r.height - h) * pivotFrac.y, r.width, h};
  }
  float w = r.height * spriteAspect;
  return {r.x + (r.width - w) * pivotFrac.x, r.y, w, r.height};
}

void Image::Draw(const UiDrawContext& ctx) {
  Color tint = DrawColor();
  if (tint.a * ctx.alpha <= 0) return;
  Rect rect = DrawnRect(ctx.localRect);
  if (!sprite_ || !sprite_->texture()) {
    if (type_ == Type::Filled && fillAmount_ < 1) {
      DrawFilled(ctx, rect, tint);
      return;
    }
    ctx.FillRect(rect, tint);
    return;
  }
  switch (type_) {
    case Type::Simple: ctx.DrawTexture(*sprite_->texture(), sprite_->rect(), rect, tint); break;
    case Type::Sliced:
      if (sprite_->IsSliced())
        DrawSliced(ctx, rect, tint);
      else
        ctx.DrawTexture(*sprite_->texture(), sprite_->rect(), rect, tint);
      break;
    case Type::Filled: DrawFilled(ctx, rect, tint); break;
  }
}

void Image::DrawSliced(const UiDrawContext& ctx, const Rect& r, Color tint) const {
  const SpriteBorder& b = sprite_->border();
  const Rect& s = sprite_->rect();
  float k = kReferencePixelsPerUnit / sprite_->pixelsPerUnit() / ppuMultiplier_;
  float bl = b.left * k, br = b.right * k, bb = b.bottom * k, bt = b.top * k;
  // Borders shrink together when the rectangle is smaller than they are.
  if (bl + br > r.width && bl + br > 0) {
    float f = r.width / (bl + br);
    bl *= f;
    br *= f;
  }
  if (bb + bt > r.height && bb + bt > 0) {
    float f = r.height / (bb + bt);
    bb *= f;
    bt *= f;
  }
  float xs[4] = {r.x, r.x + bl, r.xMax() - br, r.xMax()};
  float ys[4] = {r.y, r.y + bb, r.yMax() - bt, r.yMax()};
  if (ctx.AxisAligned()) {
    // Pieces share edges rounded to whole screen pixels, so no hairline gaps open between them.
    Affine2D inv = ctx.toScreen.Inverse();
    for (int i = 0; i < 4; ++i) {
      Vec2 sx = ctx.toScreen.Apply({xs[i], 0});
      xs[i] = inv.Apply({std::round(sx.x), sx.y}).x;
      Vec2 sy = ctx.toScreen.Apply({0, ys[i]});
      ys[i] = inv.Apply({sy.x, std::round(sy.y)}).y;
    }
  }
  float us[4] = {s.x, s.x + b.left, s.xMax() - b.right, s.xMax()};
  float vs[4] = {s.yMax(), s.yMax() - b.bottom, s.y + b.top, s.y};  // texture rows run downwards
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      Rect dst = Rect::MinMax(xs[i], ys[j], xs[i + 1], ys[j + 1]);
      Rect src = Rect::MinMax(us[i], vs[j + 1], us[i + 1], vs[j]);
      if (dst.Empty() || src.Empty()) continue;
      ctx.DrawTexture(*sprite_->texture(), src, dst, tint);
    }
}

void Image::DrawFilled(const UiDrawContext& ctx, const Rect& r, Color tint) const {
  if (fillAmount_ <= 0) return;
  if (fillMethod_ == FillMethod::Radial360) {
    DrawRadial(ctx, r, tint);
    return;
  }
  Rect src = sprite_ ? sprite_->rect() : Rect{};
  Rect dst = r;
  // Without a sprite only dst matters.
  float f = fillAmount_;
  if (fillMethod_ == FillMethod::Horizontal) {
    bool fromRight = fillOrigin_ == Origin::Right;
    dst.width = r.width * f;
    src.width = src.width * f;
    if (fromRight) {
      dst.x = r.xMax() - dst.width;
      src.x = sprite_ ? sprite_->rect().xMax() - src.width : 0;
    }
  } else {
    bool fromTop = fillOrigin_ == Origin::Top;
    dst.height = r.height * f;
    float sh = src.height * f;
    if (fromTop) {
      dst.y = r.yMax() - dst.height;
      src.height = sh;  // the top rows of the texture
    } else {
      src.y = src.yMax() - sh;  // the bottom rows
      src.height = sh;
    }
  }
  if (!sprite_ || !sprite_->texture())
    ctx.FillRect(dst, tint);
  else
    ctx.DrawTexture(*sprite_->texture(), src, dst, tint);
}

void Image::DrawRadial(const UiDrawContext& ctx, const Rect& r, Color tint) const {
  // A fan from the centre: the sweep starts at the origin's edge midpoint and turns clockwise (or not)
  // through fillAmount of a full turn. Points on the rectangle's edge are found per angle.
  float startDeg = 270;  // bottom, in y-up degrees counter-clockwise from +x
  switch (fillOrigin_) {
    case Origin::Right: startDeg = 0; break;
    case Origin::Top: startDeg = 90; break;
    case Origin::Left: startDeg = 180; break;
    case Origin::Bottom: break;
  }
  float dir = fillClockwise_ ? -1.0f : 1.0f;
  Vec2 c = r.Center();
  Vec2 half{r.width * 0.5f, r.height * 0.5f};
  auto edgePoint = [&](float deg) {
    float rad = deg * kDeg2Rad;
    Vec2 d{std::cos(rad), std::sin(rad)};
    // Scale the unit direction out to the square [-1,1]^2, then to the rectangle.
    float m = std::max(std::fabs(d.x), std::fabs(d.y));
    return Vec2{c.x + d.x / m * half.x, c.y + d.y / m * half.y};
  };
  const Rect s = sprite_ ? sprite_->rect() : Rect{0, 0, 1, 1};
  const Texture* tex = sprite_ ? sprite_->texture().get() : nullptr;
  float tw = tex ? static_cast<float>(tex->Width()) : 1, th = tex ? static_cast<float>(tex->Height()) : 1;
  auto uvOf = [&](Vec2 p) {
    float fx = r.width > 0 ? (p.x - r.x) / r.width : 0, fy = r.height > 0 ? (p.y - r.y) / r.height : 0;
    return Vec2{(s.x + fx * s.width) / tw, (s.y + (1 - fy) * s.height) / th};
  };
  // Sweep angles: the start, every rectangle corner passed on the way, the end. Between two of them
  // the edge is straight, so the fan is exact.
  float sweep = 360.0f * fillAmount_;
  std::vector<float> angles{0};
  for (int k = 0; k < 4; ++k) {
    float corner = 45.0f + 90.0f * k;
    float rel = dir < 0 ? std::fmod(startDeg - corner + 720.0f, 360.0f) : std::fmod(corner - startDeg + 720.0f, 360.0f);
    if (rel > 1e-4f && rel < sweep - 1e-4f) angles.push_back(rel);
  }
  std::sort(angles.begin(), angles.end());
  angles.push_back(sweep);
  std::vector<Vertex> verts;
  std::vector<int> idx;
  verts.push_back({c, tint, uvOf(c)});
  for (float a : angles) {
    Vec2 q = edgePoint(startDeg + dir * a);
    verts.push_back({q, tint, uvOf(q)});
    int n = static_cast<int>(verts.size());
    if (n >= 3) idx.insert(idx.end(), {0, n - 2, n - 1});
  }
  ctx.DrawGeometry(tex, std::move(verts), idx);
}

}  // namespace engine
