#pragma once
// A one-shot vibration: how long (seconds) and how strong (0..1).

struct HapticData {
  float Duration = 0.0f;
  float Intensity = 0.0f;
};
