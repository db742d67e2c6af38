#include "tools/levelkit/stage_render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "puzzle/level/board_geometry.h"

using engine::Vec2;

namespace levelkit {

namespace {
struct Rgb {
  float r, g, b;
};
const Rgb kLayerColours[] = {{0.95f, 0.45f, 0.35f}, {0.35f, 0.65f, 0.95f}, {0.45f, 0.85f, 0.45f}, {0.95f, 0.8f, 0.3f},
                             {0.75f, 0.5f, 0.9f},   {0.3f, 0.85f, 0.85f},  {0.95f, 0.55f, 0.8f}, {0.6f, 0.6f, 0.6f}};
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
}  // namespace

StageImage RenderStage(const StageModel& model, const SolverState* state, float ppu) {
  const SolverState& s = state ? *state : model.Initial();
  const Vec2 lo{-6.0f, -7.8f}, hi{6.0f, 7.8f};
  StageImage img;
  img.width = static_cast<int>((hi.x - lo.x) * ppu);
  img.height = static_cast<int>((hi.y - lo.y) * ppu);
  img.rgb.resize(static_cast<size_t>(img.width) * img.height * 3);
  // Planks drawn lowest layer first.
  std::vector<int> order;
  for (int p = 0; p < model.PlankCount(); ++p)
    if (!s.planks[p].Gone()) order.push_back(p);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return model.PlankData(a).plankLayer < model.PlankData(b).plankLayer; });
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      Vec2 w{lo.x + (x + 0.5f) / ppu, hi.y - (y + 0.5f) / ppu};
      bool onBoard = w.x >= kBoardMin.x && w.x <= kBoardMax.x && w.y >= kBoardMin.y && w.y <= kBoardMax.y;
      Rgb c = onBoard ? Rgb{0.93f, 0.88f, 0.78f} : Rgb{0.3f, 0.3f, 0.35f};
      if (onBoard && std::fmod(std::fabs(w.x) + 0.01f, 1.0f) < 0.03f) c = Mix(c, {0.6f, 0.55f, 0.5f}, 0.3f);
      if (onBoard && std::fmod(std::fabs(w.y) + 0.01f, 1.0f) < 0.03f) c = Mix(c, {0.6f, 0.55f, 0.5f}, 0.3f);
      for (int i = 0; i < model.BaseHoleCount(); ++i)
        if (Vec2::Distance(w, model.BaseHole(i)) < kBaseHoleColliderRadius) c = {0.25f, 0.22f, 0.2f};
      for (int p : order) {
        const PoseInfo& pi = model.Pose(p, s.planks[p].pose);
        if (!ShapeContains(model.Shape(p), pi.pose, w)) continue;
        Rgb col = kLayerColours[model.PlankData(p).plankLayer % 8];
        bool inHole = false, onRim = false;
        for (Vec2 h : pi.holeWorld) {
          float d = Vec2::Distance(w, h);
          inHole = inHole || d < kPlankHoleColliderRadius;
          onRim = onRim || d < kPlankHoleRimRadius;
        }
        if (inHole) continue;
        c = Mix(c, onRim ? Mix(col, {0, 0, 0}, 0.45f) : col, 0.88f);
      }
      for (int i = 0; i < model.BaseHoleCount(); ++i) {
        if (!((s.occupied >> i) & 1)) continue;
        float d = Vec2::Distance(w, model.BaseHole(i));
        if (d < 0.2f) c = d < 0.05f || std::fabs((w - model.BaseHole(i)).x) < 0.03f ? Rgb{0.35f, 0.35f, 0.4f}
                                                                                       : Rgb{0.8f, 0.8f, 0.85f};
      }
      uint8_t* px = &img.rgb[(static_cast<size_t>(y) * img.width + x) * 3];
      px[0] = static_cast<uint8_t>(c.r * 255);
      px[1] = static_cast<uint8_t>(c.g * 255);
      px[2] = static_cast<uint8_t>(c.b * 255);
    }
  }
  return img;
}

bool WritePpm(const StageImage& image, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", image.width, image.height);
  bool ok = std::fwrite(image.rgb.data(), 1, image.rgb.size(), f) == image.rgb.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace levelkit
