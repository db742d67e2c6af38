#pragma once
// A plain picture of a stage for eyeballing generated boards (no graphics library: raw RGB pixels,
// written as a binary PPM file).

#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelkit/stage_model.h"

namespace levelkit {

struct StageImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// The board as the model sees it in `state` (the start when null).
StageImage RenderStage(const StageModel& model, const SolverState* state = nullptr, float pixelsPerUnit = 40);
bool WritePpm(const StageImage& image, const std::string& path);

}  // namespace levelkit
