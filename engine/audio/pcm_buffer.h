#pragma once
// Decoded sound: interleaved signed 16-bit stereo frames at kAudioSampleRate.

#include <cstdint>
#include <vector>

#include "engine/audio/audio_format.h"

namespace engine {

struct PcmBuffer {
  std::vector<int16_t> samples;

  int Frames() const { return static_cast<int>(samples.size() / kAudioChannels); }
  float Seconds() const { return static_cast<float>(Frames()) / kAudioSampleRate; }
};

// Resamples src so that it sounds `pitch` times higher (and lasts 1/pitch as long); cubic interpolation.
PcmBuffer ResampleForPitch(const PcmBuffer& src, float pitch);

}  // namespace engine
