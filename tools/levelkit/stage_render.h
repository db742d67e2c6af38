#pragma once
// A plain picture of a stage for eyeballing generated boards: raw RGB pixels, written as PNG, and a
// contact sheet of many stages.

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
bool WritePng(const StageImage& image, const std::string& path);

struct SheetCell {
  StageImage image;
  // The level number shown in the cell's corner; cells of one level sit side by side.
  int level = 0;
};
// Cells in rows of `columns`, a gap between levels, each level's number written above its first stage.
StageImage ContactSheet(const std::vector<SheetCell>& cells, int columns);

}  // namespace levelkit
