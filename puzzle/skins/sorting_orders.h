#pragma once
// Sorting orders of the board's sprites. Planks take 2 × their index and their hole rims the next
// odd number, so everything else sits below 0 or well above them.

namespace sorting {
constexpr int kBackground = -300;
constexpr int kBoard = -200;
constexpr int kBaseHole = -100;
constexpr int kScrewShadow = 500;
constexpr int kScrewHead = 501;
}  // namespace sorting
