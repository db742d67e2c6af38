/*
 * Draws vector paths, shadows and textures into a Cairo image in memory and hands the result out
 * as pixels, a texture or a sprite. Path methods replay their commands into the Cairo context, set
 * a source and then fill, stroke or clip. The clip and the transform live in that context, where
 * Save and Restore stack them; the opacity is kept outside it, so Restore does not bring an
 * earlier one back. Shadows are drawn as coverage in a separate mask, blurred there and painted in
 * colour through it. The image holds premultiplied colour throughout.
 */
#include "engine/render/painter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/log.h"

namespace engine {

// The Cairo handles, which keeps cairo.h out of the header. Painter's constructor creates both and
// its destructor releases them.
struct Painter::Impl {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
};

namespace {

// Replaces the context's current path. Cairo transforms points as they are added, so the matrix
// must be set before this call; changing it afterwards does not move the path.
void AddPath(cairo_t* cr, const Path& path) {
  cairo_new_path(cr);
  for (const auto& c : path.Commands()) {
    switch (c.op) {
      case Path::Op::Move: cairo_move_to(cr, c.v[0], c.v[1]); break;
      case Path::Op::Line: cairo_line_to(cr, c.v[0], c.v[1]); break;
      case Path::Op::Curve: cairo_curve_to(cr, c.v[0], c.v[1], c.v[2], c.v[3], c.v[4], c.v[5]); break;
      // Paths hold degrees and Cairo takes radians. Cairo joins the current point to the start of
      // the arc with a straight line.
      case Path::Op::Arc: cairo_arc(cr, c.v[0], c.v[1], c.v[2], c.v[3] * kDeg2Rad, c.v[4] * kDeg2Rad); break;
      case Path::Op::ArcNegative:
        cairo_arc_negative(cr, c.v[0], c.v[1], c.v[2], c.v[3] * kDeg2Rad, c.v[4] * kDeg2Rad);
        break;
      case Path::Op::Close: cairo_close_path(cr); break;
    }
  }
  // The rule stays on the context, so it is set for every path. Clipping obeys it as well as
  // filling.
  cairo_set_fill_rule(cr, path.Rule() == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
}

// Sets the paint as source; returns the pattern to release afterwards (null for plain colours).
cairo_pattern_t* SetSource(cairo_t* cr, const Paint& paint, float opacity) {
  if (paint.kind() == Paint::Kind::Solid) {
    const Color& c = paint.color();
    // Opacity goes into the source's alpha, here and in each gradient stop, so fills and strokes
    // need no extra layer.
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * opacity);
    return nullptr;
  }
  cairo_pattern_t* p = paint.kind() == Paint::Kind::Linear
                           ? cairo_pattern_create_linear(paint.p0().x, paint.p0().y, paint.p1().x, paint.p1().y)
                           : cairo_pattern_create_radial(paint.p0().x, paint.p0().y, paint.r0(), paint.p1().x,
                                                         paint.p1().y, paint.r1());
  for (const auto& s : paint.stops())
    cairo_pattern_add_color_stop_rgba(p, mathf::Clamp01(s.offset), s.color.r, s.color.g, s.color.b,
                                      s.color.a * opacity);
  // Past either end of the gradient the end colour carries on.
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  // The context takes its own reference, so the caller can release the pattern once it has drawn.
  cairo_set_source(cr, p);
  return p;
}

// The rounded mean of every sum a window of radius r over a line of 8-bit coverage can reach.
std::vector<uint8_t> MeanTable(int r) {
  const int window = 2 * r + 1;
  // Sums run from 0 to 255 * window, hence the extra entry. For r = 1 the window is 3 and the
  // table has 766 entries; a sum of 383 gives (383 + 1) / 3 = 128. Looking the mean up saves a
  // division per pixel.
  std::vector<uint8_t> mean(static_cast<size_t>(255) * window + 1);
  for (size_t sum = 0; sum < mean.size(); ++sum) mean[sum] = static_cast<uint8_t>((sum + window / 2) / window);
  return mean;
}

// One box pass along rows (horizontal) or columns, radius r, on 8-bit coverage. Columns are walked a
// row at a time, all of them at once, so that memory is read in order, and zeros past the edges spare
// the inner loops their tests: blurred shadows are most of the art a level builds. mean: MeanTable(r).
void BoxPass(std::vector<uint8_t>& data, int w, int h, int stride, int r, bool horizontal,
             const std::vector<uint8_t>& mean) {
  if (r <= 0 || w <= 0 || h <= 0) return;
  const int window = 2 * r + 1;
  uint8_t* px = data.data();
  if (horizontal) {
    // The row with r + 1 zeros on either side: after the mean at i, the value leaving the window sits
    // at line[i + 1] and the one entering it at line[i + window + 1].
    std::vector<uint8_t> line(static_cast<size_t>(w) + window + 1, 0);
    for (int y = 0; y < h; ++y) {
      uint8_t* row = px + static_cast<size_t>(y) * stride;
      // The row is overwritten while its old values still have to leave the sum, so they are read
      // from this copy. For r = 1 pixel j sits at line[j + 2]: after pixel 0, line[1] leaves, a
      // zero, and line[4] enters, which is pixel 2.
      std::copy(row, row + w, line.begin() + r + 1);
      int sum = 0;
      // The first window is centred on pixel 0, so only pixels 0 to r count; those before the edge
      // are zero.
      for (int i = 0; i <= r && i < w; ++i) sum += row[i];
      for (int i = 0; i < w; ++i) {
        row[i] = mean[sum];
        sum += line[i + window + 1] - line[i + 1];
      }
    }
    return;
  }
  // Rows already blurred are still needed in their old state when they leave the window, so all
  // reads come from a copy.
  const std::vector<uint8_t> source(data);
  const std::vector<uint8_t> zeros(w, 0);
  const uint8_t* src = source.data();
  std::vector<int> sums(w, 0);
  // One running sum per column, starting with the window centred on row 0.
  for (int i = 0; i <= r && i < h; ++i) {
    const uint8_t* row = src + static_cast<size_t>(i) * stride;
    for (int x = 0; x < w; ++x) sums[x] += row[x];
  }
  for (int i = 0; i < h; ++i) {
    uint8_t* row = px + static_cast<size_t>(i) * stride;
    // With r = 2 the window at row 5 covers rows 3 to 7, so moving on drops row 3 and adds row 8.
    // Rows outside the image are read as zeros.
    int out = i - r, in = i + r + 1;
    const uint8_t* gone = out >= 0 ? src + static_cast<size_t>(out) * stride : zeros.data();
    const uint8_t* come = in < h ? src + static_cast<size_t>(in) * stride : zeros.data();
    for (int x = 0; x < w; ++x) {
      row[x] = mean[sums[x]];
      sums[x] += come[x] - gone[x];
    }
  }
}

// Three box passes each way approximate a Gaussian whose visible reach is about radius pixels.
void Blur(cairo_surface_t* a8, float radius) {
  // Cairo needs a flush before its pixels are touched directly, and a mark as dirty after they are
  // written.
  cairo_surface_flush(a8);
  int w = cairo_image_surface_get_width(a8), h = cairo_image_surface_get_height(a8);
  int stride = cairo_image_surface_get_stride(a8);
  uint8_t* px = cairo_image_surface_get_data(a8);
  std::vector<uint8_t> data(px, px + static_cast<size_t>(stride) * h);
  // A radius of 6 gives r = 2, and three passes then spread 6 pixels each way. The minimum of 1
  // means that even a radius of 0 softens the edge a little.
  int r = std::max(1, static_cast<int>(std::lround(radius / 3.0f)));
  const std::vector<uint8_t> mean = MeanTable(r);
  for (int pass = 0; pass < 3; ++pass) {
    BoxPass(data, w, h, stride, r, true, mean);
    BoxPass(data, w, h, stride, r, false, mean);
  }
  std::memcpy(px, data.data(), data.size());
  cairo_surface_mark_dirty(a8);
}

}  // namespace

Painter::Painter(int width, int height)
    : impl_(std::make_unique<Impl>()), width_(std::max(1, width)), height_(std::max(1, height)) {
  impl_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  impl_->cr = cairo_create(impl_->surface);
  // Cairo reports failure through the status and not through a null pointer.
  if (cairo_status(impl_->cr) != CAIRO_STATUS_SUCCESS)
    Log::Error("[Painter]: cannot create a " + std::to_string(width_) + "x" + std::to_string(height_) + " surface");
  cairo_set_antialias(impl_->cr, CAIRO_ANTIALIAS_GOOD);
}

Painter::~Painter() {
  cairo_destroy(impl_->cr);
  cairo_surface_destroy(impl_->surface);
}

void Painter::Clear(Color color) {
  cairo_t* cr = impl_->cr;
  cairo_save(cr);
  // Lifts the clip so the whole surface is cleared; the restore puts it back.
  cairo_reset_clip(cr);
  // SOURCE replaces pixels instead of blending over them, without which a transparent colour would
  // change nothing.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
  cairo_paint(cr);
  cairo_restore(cr);
}

void Painter::Fill(const Path& path, const Paint& paint) {
  cairo_t* cr = impl_->cr;
  AddPath(cr, path);
  cairo_pattern_t* p = SetSource(cr, paint, opacity_);
  cairo_fill(cr);
  if (p) cairo_pattern_destroy(p);
}

void Painter::Stroke(const Path& path, const Paint& paint, const StrokeStyle& style) {
  cairo_t* cr = impl_->cr;
  AddPath(cr, path);
  // Cairo measures the width in the current transform, so Scale also changes the thickness of
  // lines.
  cairo_set_line_width(cr, style.width);
  cairo_set_line_join(cr, style.join == LineJoin::Miter   ? CAIRO_LINE_JOIN_MITER
                           : style.join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                           : CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, style.cap == LineCap::Butt     ? CAIRO_LINE_CAP_BUTT
                         : style.cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                        : CAIRO_LINE_CAP_ROUND);
  cairo_set_miter_limit(cr, style.miterLimit);
  // Cairo takes doubles. An empty list gives a solid line.
  std::vector<double> dashes(style.dashes.begin(), style.dashes.end());
  cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
  cairo_pattern_t* p = SetSource(cr, paint, opacity_);
  cairo_stroke(cr);
  if (p) cairo_pattern_destroy(p);
  cairo_set_dash(cr, nullptr, 0, 0);
}

void Painter::Erase(const Path& path) {
  cairo_t* cr = impl_->cr;
  cairo_save(cr);
  AddPath(cr, path);
  // DEST_OUT keeps what the source does not cover: a fully covered pixel becomes transparent and a
  // half covered edge pixel keeps half, so the cut is smooth. The painter's opacity plays no part.
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_fill(cr);
  cairo_restore(cr);
}

void Painter::DropShadow(const Path& path, Color color, Vec2 offset, float blurRadius) {
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width_, height_);
  cairo_t* m = cairo_create(mask);
  cairo_matrix_t mtx;
  cairo_get_matrix(impl_->cr, &mtx);
  // The mask gets the painter's transform, so the shape falls on the same pixels as it would on
  // the surface.
  cairo_set_matrix(m, &mtx);
  AddPath(m, path);
  cairo_set_source_rgba(m, 0, 0, 0, 1);
  cairo_fill(m);
  cairo_destroy(m);
  Blur(mask, blurRadius);
  cairo_t* cr = impl_->cr;
  cairo_save(cr);
  // The transform is already in the mask and must not apply twice. Offset and blur radius are
  // therefore in surface pixels, whatever the scale or rotation.
  cairo_identity_matrix(cr);
  cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a * opacity_);
  cairo_mask_surface(cr, mask, offset.x, offset.y);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
}

void Painter::InnerShadow(const Path& path, Color color, Vec2 offset, float blurRadius) {
  // The outside of the shape, blurred and shifted, seen only through the shape.
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width_, height_);
  cairo_t* m = cairo_create(mask);
  cairo_set_source_rgba(m, 0, 0, 0, 1);
  // Starts from full coverage, out of which the shape is then cut.
  cairo_paint(m);
  cairo_matrix_t mtx;
  cairo_get_matrix(impl_->cr, &mtx);
  cairo_set_matrix(m, &mtx);
  AddPath(m, path);
  cairo_set_operator(m, CAIRO_OPERATOR_CLEAR);
  cairo_fill(m);
  cairo_destroy(m);
  Blur(mask, blurRadius);
  cairo_t* cr = impl_->cr;
  cairo_save(cr);
  // The clip is taken while the transform is still set; only then is the matrix reset for the
  // mask.
  AddPath(cr, path);
  cairo_clip(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a * opacity_);
  // An offset of (0, 3) moves the outside down over the shape, so the shadow lies along its upper
  // edge.
  cairo_mask_surface(cr, mask, offset.x, offset.y);
  cairo_restore(cr);
  cairo_surface_destroy(mask);
}

void Painter::DrawTexture(const Texture& texture, float x, float y, float width, float height, float opacity) {
  if (width <= 0 || height <= 0) return;
  int tw = texture.Width(), th = texture.Height();
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tw, th);
  int stride = cairo_image_surface_get_stride(img);
  uint8_t* dst = cairo_image_surface_get_data(img);
  const auto& src = texture.Pixels();
  for (int py = 0; py < th; ++py) {
    auto* row = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(py) * stride);
    for (int px = 0; px < tw; ++px) {
      const uint8_t* s = &src[(static_cast<size_t>(py) * tw + px) * 4];
      uint32_t a = s[3];
      // Cairo wants premultiplied colour. The 127 rounds to nearest: 200 at alpha 128 becomes
      // (25600 + 127) / 255 = 100.
      uint32_t r = (s[0] * a + 127) / 255, g = (s[1] * a + 127) / 255, b = (s[2] * a + 127) / 255;
      // Packed as a whole word, so the byte order of the machine does not matter.
      row[px] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(img);
  cairo_t* cr = impl_->cr;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // One texture pixel is one unit here, so this stretches the image to width by height from the
  // corner set above.
  cairo_scale(cr, width / tw, height / th);
  cairo_set_source_surface(cr, img, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint_with_alpha(cr, mathf::Clamp01(opacity) * opacity_);
  cairo_restore(cr);
  cairo_surface_destroy(img);
}

void Painter::Clip(const Path& path) {
  AddPath(impl_->cr, path);
  cairo_clip(impl_->cr);
}
// Also lifts clips set before the last Save, until Restore brings them back.
void Painter::ResetClip() { cairo_reset_clip(impl_->cr); }
void Painter::Save() { cairo_save(impl_->cr); }
void Painter::Restore() { cairo_restore(impl_->cr); }
void Painter::Translate(float x, float y) { cairo_translate(impl_->cr, x, y); }
void Painter::Rotate(float degrees) { cairo_rotate(impl_->cr, degrees * kDeg2Rad); }
void Painter::Scale(float sx, float sy) { cairo_scale(impl_->cr, sx, sy); }

Color32 Painter::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  cairo_surface_flush(impl_->surface);
  const uint8_t* data = cairo_image_surface_get_data(impl_->surface);
  int stride = cairo_image_surface_get_stride(impl_->surface);
  uint32_t v = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride)[x];
  uint32_t a = v >> 24;
  // A transparent pixel has no colour to recover, and the division below needs a nonzero alpha.
  if (a == 0) return {};
  // Undoes the premultiplication, with rounding. Some precision is lost: 200 at alpha 128 is
  // stored as 100 and comes back as (25500 + 64) / 128 = 199.
  auto un = [a](uint32_t c) { return static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
  return {un((v >> 16) & 0xff), un((v >> 8) & 0xff), un(v & 0xff), static_cast<uint8_t>(a)};
}

TexturePtr Painter::ToTexture() const {
  cairo_surface_flush(impl_->surface);
  const uint8_t* data = cairo_image_surface_get_data(impl_->surface);
  int stride = cairo_image_surface_get_stride(impl_->surface);
  // Cairo keeps native-endian premultiplied ARGB words; the texture wants RGBA bytes.
  std::vector<uint8_t> rgba(static_cast<size_t>(width_) * height_ * 4);
  for (int y = 0; y < height_; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    // Cairo's rows are stride bytes apart, while these are packed at four bytes per pixel.
    uint8_t* out = &rgba[static_cast<size_t>(y) * width_ * 4];
    for (int x = 0; x < width_; ++x) {
      uint32_t v = row[x];
      out[x * 4 + 0] = (v >> 16) & 0xff;
      out[x * 4 + 1] = (v >> 8) & 0xff;
      out[x * 4 + 2] = v & 0xff;
      out[x * 4 + 3] = v >> 24;
    }
  }
  return Texture::FromPremultiplied(width_, height_, rgba.data(), width_ * 4);
}

SpritePtr Painter::ToSprite(Vec2 pivot, float pixelsPerUnit, SpriteBorder border) const {
  return Sprite::Create(ToTexture(), {}, pivot, pixelsPerUnit, border);
}

bool Painter::SavePng(const std::string& path) const {
  TexturePtr t = ToTexture();
  return t && t->SavePng(path);
}

}  // namespace engine
