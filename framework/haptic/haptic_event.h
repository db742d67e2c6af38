#pragma once
// One vibration inside a pattern; times in seconds from the pattern's start.

struct HapticEvent {
  float Intensity = 1.0f;
  float Sharpness = 0.0f;
  float StartTime = 0.0f;
  float Duration = 0.0f;
};
