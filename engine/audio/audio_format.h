#pragma once
// The one sample format every clip is decoded to and the mixer is opened with, so voices never convert.

namespace engine {

constexpr int kAudioSampleRate = 44100;
constexpr int kAudioChannels = 2;

}  // namespace engine
