// icon_render [--out DIR]: draws the application icon (a screw pinning coloured planks on the board's
// night-blue backdrop) as DIR/<size>.png for every hicolor size. Small sizes drop the fine details
// so that they stay readable.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

struct Rgb {
  double r, g, b;
};
// Splits 0xRRGGBB into channels from 0 to 1: 0xF4B63F has bytes 244, 182 and 63, giving about
// 0.96, 0.71 and 0.25.
constexpr Rgb Hex(unsigned v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }
void Set(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }
Rgb Darker(Rgb c, double f) { return {c.r * f, c.g * f, c.b * f}; }

// Only adds a closed outline to the current path; the caller fills or strokes it. Cairo joins the
// four corner arcs with straight edges by itself. r must not exceed half the shorter side, or the
// corners would overlap.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Without a new sub-path, cairo would draw a line from the previous shape's end to the first
  // arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// A plank centred on the icon, turned by degrees, length and width in icon units (the icon is 1 x 1).
void Plank(cairo_t* cr, double degrees, double length, double width, Rgb colour, bool details) {
  cairo_save(cr);
  // Moving before turning makes the plank spin about the icon's centre, so all below is laid out
  // around 0,0. Cairo's y axis points down, so positive degrees turn clockwise.
  cairo_translate(cr, 0.5, 0.5);
  cairo_rotate(cr, degrees * M_PI / 180);
  // A corner radius of half the width makes the ends half circles. For length 0.86 and width 0.17,
  // x is -0.43 and r is 0.085, which puts the hole centres at -0.345 and 0.345.
  const double x = -length / 2, y = -width / 2, r = width / 2;
  // Shadow on the layer below.
  RoundedRect(cr, x + 0.008, y + 0.018, length, width, r);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.28);
  cairo_fill(cr);
  RoundedRect(cr, x, y, length, width, r);
  // Set in the turned frame, so the light runs across the plank's width whatever its angle.
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, y, 0, y + width);
  Rgb light{std::fmin(1, colour.r * 1.12 + 0.06), std::fmin(1, colour.g * 1.12 + 0.06), std::fmin(1, colour.b * 1.12 + 0.06)};
  cairo_pattern_add_color_stop_rgb(shade, 0, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(shade, 1, colour.r * 0.86, colour.g * 0.86, colour.b * 0.86);
  cairo_set_source(cr, shade);
  // Keeps the outline in the path for the stroke below; a plain fill would clear it.
  cairo_fill_preserve(cr);
  // The context holds its own reference to the pattern, so this one can be released now.
  cairo_pattern_destroy(shade);
  Set(cr, Darker(colour, 0.55));
  // Widths are fractions of the icon: at 32 pixels 0.02 is 0.64 pixel, where 0.012 would be under
  // 0.4 and fade away.
  cairo_set_line_width(cr, details ? 0.012 : 0.02);
  cairo_stroke(cr);
  if (details) {
    // The two holes at the plank's ends, where screws would go.
    for (double hx : {x + r, x + length - r}) {
      cairo_arc(cr, hx, 0, width * 0.24, 0, 2 * M_PI);
      Set(cr, Hex(0x2A1E14));
      cairo_fill_preserve(cr);
      Set(cr, Darker(colour, 0.5));
      cairo_set_line_width(cr, 0.008);
      cairo_stroke(cr);
    }
  }
  cairo_restore(cr);
}

// Works in plain icon units around 0.5, 0.5, so it relies on Plank having restored the transform.
void Screw(cairo_t* cr, double radius, bool details) {
  const double c = 0.5;
  cairo_arc(cr, c + 0.012, c + 0.03, radius * 1.05, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_fill(cr);
  cairo_arc(cr, c, c, radius, 0, 2 * M_PI);
  // The inner circle sits up and to the left of the centre, which places the highlight there.
  cairo_pattern_t* metal =
      cairo_pattern_create_radial(c - radius * 0.35, c - radius * 0.4, radius * 0.1, c, c, radius * 1.05);
  cairo_pattern_add_color_stop_rgb(metal, 0, 1, 1, 1);
  Rgb mid = Hex(0xD5DAE1), edge = Hex(0x7D8591);
  cairo_pattern_add_color_stop_rgb(metal, 0.45, mid.r, mid.g, mid.b);
  cairo_pattern_add_color_stop_rgb(metal, 1, edge.r, edge.g, edge.b);
  cairo_set_source(cr, metal);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(metal);
  Set(cr, Hex(0x4F5661));
  cairo_set_line_width(cr, details ? 0.012 : 0.022);
  cairo_stroke(cr);
  if (details) {
    cairo_arc(cr, c, c, radius * 0.78, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_set_line_width(cr, 0.008);
    cairo_stroke(cr);
  }
  // Cross slot.
  const double len = radius * 0.62, half = radius * (details ? 0.13 : 0.17);
  // Both bars go into one path and are filled together. They wind the same way, so cairo's default
  // rule fills their crossing too.
  RoundedRect(cr, c - len, c - half, 2 * len, 2 * half, half);
  RoundedRect(cr, c - half, c - len, 2 * half, 2 * len, half);
  Set(cr, Hex(0x3A4049));
  cairo_fill(cr);
  if (details) {
    cairo_save(cr);
    cairo_translate(cr, c - radius * 0.38, c - radius * 0.45);
    // Squashes a unit circle into an ellipse. The path keeps its shape after the restore, which
    // undoes only the transform.
    cairo_scale(cr, radius * 0.22, radius * 0.12);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
  }
}

// Returns false when the PNG cannot be written. Cairo objects carry errors along instead of
// crashing, so a surface that could not be created also shows up at the write.
bool Render(int size, const std::string& file) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  // From here one unit is the whole icon, so the same drawing code serves every size.
  cairo_scale(cr, size, size);
  // Sizes 16 to 32 lose the plank holes, the screw's ring and its glint, and get thicker outlines.
  const bool details = size >= 48;
  // The board's backdrop, as a rounded tile with a little room around it.
  const double m = size <= 24 ? 0.02 : 0.04;
  RoundedRect(cr, m, m, 1 - 2 * m, 1 - 2 * m, 0.2);
  cairo_pattern_t* back = cairo_pattern_create_linear(0, m, 0, 1 - m);
  for (auto [at, hex] : {std::pair{0.0, 0x3A4F8Cu}, {0.5, 0x2A3970u}, {1.0, 0x1A2350u}}) {
    Rgb c = Hex(hex);
    cairo_pattern_add_color_stop_rgb(back, at, c.r, c.g, c.b);
  }
  cairo_set_source(cr, back);
  cairo_fill(cr);
  cairo_pattern_destroy(back);

  // Three planks of the game's palette, the last one on top, all pinned by the one screw.
  const double width = size <= 24 ? 0.2 : 0.17;
  // Later shapes paint over earlier ones, so this order decides which plank lies on top, and the
  // screw must come last.
  Plank(cr, 90, 0.78, width, Hex(0x74CE63), details);
  Plank(cr, -35, 0.86, width, Hex(0x52B4EC), details);
  Plank(cr, 35, 0.86, width, Hex(0xF4B63F), details);
  Screw(cr, size <= 24 ? 0.2 : 0.15, details);

  // The surface has its own reference and stays valid until it is destroyed after the write.
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = ICON_DEFAULT_OUT;
  for (int i = 1; i < argc; ++i) {
    // An --out without a directory after it falls through to the usage message; when repeated, the
    // last one counts.
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else {
      std::fprintf(stderr, "usage: icon_render [--out DIR]\n");
      return 2;
    }
  }
  std::error_code ec;
  // The error code overload does not throw; if the directory is missing, the first Render fails
  // and reports the path.
  std::filesystem::create_directories(out, ec);
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    std::string file = out + "/" + std::to_string(size) + ".png";
    // Stops at the first failure, leaving the smaller icons already written in place.
    if (!Render(size, file)) {
      std::fprintf(stderr, "icon_render: cannot write %s\n", file.c_str());
      return 1;
    }
    std::printf("%s\n", file.c_str());
  }
  return 0;
}
