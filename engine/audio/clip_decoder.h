#pragma once
// Turns a sound file into the engine's sample format.

#include <string>

#include "engine/audio/pcm_buffer.h"

namespace engine {

// WAV through SDL (works without an audio device); OGG through the mixer's decoder, which needs the
// mixer open. On failure answers false with a reason.
bool DecodeAudioFile(const std::string& path, bool mixerOpen, PcmBuffer& out, std::string& error);

}  // namespace engine
