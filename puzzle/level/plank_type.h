#pragma once
// Plank kinds of the level data and the sprite kinds of a plank skin.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class PlankType {
  Normal_size_1 = 1,
  Normal_size_2 = 2,
  Normal_size_3 = 3,
  Normal_size_4 = 4,
  Normal_size_5 = 5,
  Normal_size_6 = 6,
  Custom_size_C = 10,
  Custom_size_Circle = 11,
  Custom_size_Donut = 12,
  Custom_shape_Dot = 13,
  Custom_shape_Plus = 14,
  Custom_shape_L = 15,
  Custom_shape_Rect = 16,
  Custom_shape_Rhombus = 17,
  Custom_shape_U = 18,
  Custom_shape_Square_big = 19,
  Custom_shape_Square_small = 20,
  Custom_shape_Triangle = 21,
  Custom_shape_E = 22,
  Custom_shape_Star = 23,
};

enum class ePlankSpriteType {
  EmptyPlank = 0,
  PlankCircle = 1,
  PlankDonut = 2,
  PlankDot = 3,
  PlankE = 4,
  PlankL = 5,
  PlankM = 6,
  PlankPlus = 7,
  PlankRect = 8,
  PlankRhombus = 9,
  PlankS = 10,
  PlankSquareBig = 11,
  PlankSquareSmall = 12,
  PlankStar = 13,
  PlankStraightL = 14,
  PlankTriangle = 15,
  PlankU = 16,
  PlankXL = 17,
  PlankXXL = 18,
  PlankXXXL = 19,
  PlankC = 20,
};

// Every plank type, in enum order.
const std::vector<PlankType>& AllPlankTypes();
// The enum name ("Normal_size_1"); pools are named after it.
std::string_view PlankTypeName(PlankType type);
std::optional<PlankType> ParsePlankType(std::string_view name);
std::optional<PlankType> PlankTypeFromInt(int value);
// The sprite a plank of this type shows in the default skin.
ePlankSpriteType SpriteTypeOf(PlankType type);
