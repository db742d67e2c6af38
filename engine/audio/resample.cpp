/*
 * Walks the source in steps of the pitch and blends the four frames around each position, one
 * channel at a time. Past either end the edge frame is repeated. An empty source gives an empty
 * buffer.
 */
#include <algorithm>
#include <cmath>

#include "engine/audio/pcm_buffer.h"

namespace engine {

namespace {
// Catmull-Rom through four neighbours: smoother than linear, so small pitch shifts add little hiss.
float Cubic(float y0, float y1, float y2, float y3, float t) {
  float a = -0.5f * y0 + 1.5f * y1 - 1.5f * y2 + 0.5f * y3;
  float b = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
  float c = -0.5f * y0 + 0.5f * y2;
  // Gives y1 at t = 0 and y2 at t = 1, so neighbouring segments join.
  return ((a * t + b) * t + c) * t + y1;
}
}  // namespace

PcmBuffer ResampleForPitch(const PcmBuffer& src, float pitch) {
  PcmBuffer out;
  const int inFrames = src.Frames();
  // The negated test also refuses NaN.
  if (inFrames == 0 || !(pitch > 0)) return out;
  const int outFrames = std::max(1, static_cast<int>(std::floor(inFrames / static_cast<double>(pitch))));
  out.samples.resize(static_cast<size_t>(outFrames) * kAudioChannels);
  auto at = [&](int frame, int ch) -> float {
    frame = std::clamp(frame, 0, inFrames - 1);
    return src.samples[static_cast<size_t>(frame) * kAudioChannels + ch];
  };
  for (int i = 0; i < outFrames; ++i) {
    // At pitch 1.5, output frame 3 reads position 4.5: k is 4 and t is 0.5.
    double pos = i * static_cast<double>(pitch);
    int k = static_cast<int>(pos);
    float t = static_cast<float>(pos - k);
    for (int ch = 0; ch < kAudioChannels; ++ch) {
      float v = Cubic(at(k - 1, ch), at(k, ch), at(k + 1, ch), at(k + 2, ch), t);
      // The cubic can overshoot its inputs, so it is clamped before narrowing.
      out.samples[static_cast<size_t>(i) * kAudioChannels + ch] =
          static_cast<int16_t>(std::lround(std::clamp(v, -32768.0f, 32767.0f)));
    }
  }
  return out;
}

}  // namespace engine
