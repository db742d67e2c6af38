/*
 * Ties each plank type to its data name and default sprite through one constant table, which every
 * lookup scans. Going from a type to a name or sprite falls back to a fixed value when no row
 * matches. Going from text or a number to a type gives nullopt instead, so the caller can tell bad
 * input from a real plank.
 */
#include "puzzle/level/plank_type.h"

#include <array>
#include <utility>

namespace {
struct Row {
  PlankType type;
  std::string_view name;
  ePlankSpriteType sprite;
};
// Rows keep the enum's order because AllPlankTypes copies them as they stand. A new type needs a
// row and a larger array size; a larger size alone would add a zeroed row with an empty name.
constexpr std::array<Row, 20> kRows{{
    {PlankType::Normal_size_1, "Normal_size_1", ePlankSpriteType::PlankS},
    {PlankType::Normal_size_2, "Normal_size_2", ePlankSpriteType::PlankM},
    {PlankType::Normal_size_3, "Normal_size_3", ePlankSpriteType::PlankStraightL},
    {PlankType::Normal_size_4, "Normal_size_4", ePlankSpriteType::PlankXL},
    {PlankType::Normal_size_5, "Normal_size_5", ePlankSpriteType::PlankXXL},
    {PlankType::Normal_size_6, "Normal_size_6", ePlankSpriteType::PlankXXXL},
    {PlankType::Custom_size_C, "Custom_size_C", ePlankSpriteType::PlankC},
    {PlankType::Custom_size_Circle, "Custom_size_Circle", ePlankSpriteType::PlankCircle},
    {PlankType::Custom_size_Donut, "Custom_size_Donut", ePlankSpriteType::PlankDonut},
    {PlankType::Custom_shape_Dot, "Custom_shape_Dot", ePlankSpriteType::PlankDot},
    {PlankType::Custom_shape_Plus, "Custom_shape_Plus", ePlankSpriteType::PlankPlus},
    {PlankType::Custom_shape_L, "Custom_shape_L", ePlankSpriteType::PlankL},
    {PlankType::Custom_shape_Rect, "Custom_shape_Rect", ePlankSpriteType::PlankRect},
    {PlankType::Custom_shape_Rhombus, "Custom_shape_Rhombus", ePlankSpriteType::PlankRhombus},
    {PlankType::Custom_shape_U, "Custom_shape_U", ePlankSpriteType::PlankU},
    {PlankType::Custom_shape_Square_big, "Custom_shape_Square_big", ePlankSpriteType::PlankSquareBig},
    {PlankType::Custom_shape_Square_small, "Custom_shape_Square_small", ePlankSpriteType::PlankSquareSmall},
    {PlankType::Custom_shape_Triangle, "Custom_shape_Triangle", ePlankSpriteType::PlankTriangle},
    {PlankType::Custom_shape_E, "Custom_shape_E", ePlankSpriteType::PlankE},
    {PlankType::Custom_shape_Star, "Custom_shape_Star", ePlankSpriteType::PlankStar},
}};
}  // namespace

const std::vector<PlankType>& AllPlankTypes() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<PlankType> all = [] {
    std::vector<PlankType> v;
    for (auto& r : kRows) v.push_back(r.type);
    return v;
  }();
  return all;
}

std::string_view PlankTypeName(PlankType type) {
  for (auto& r : kRows)
    if (r.type == type) return r.name;
  return "Unknown";
}

std::optional<PlankType> ParsePlankType(std::string_view name) {
  for (auto& r : kRows)
    if (r.name == name) return r.type;
  return std::nullopt;
}

// A plain cast would let through numbers with no plank: 7 falls in the enum's gap and gives
// nullopt, while 10 gives Custom_size_C.
std::optional<PlankType> PlankTypeFromInt(int value) {
  for (auto& r : kRows)
    if (static_cast<int>(r.type) == value) return r.type;
  return std::nullopt;
}

ePlankSpriteType SpriteTypeOf(PlankType type) {
  for (auto& r : kRows)
    if (r.type == type) return r.sprite;
  return ePlankSpriteType::EmptyPlank;
}
