#pragma once
// The sound device: opens the mixer, hands out voices (mixer channels, grown on demand) and caches
// clips by path. When no device can be opened it runs silently, so game logic keeps working.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/pcm_buffer.h"
#include "engine/audio/stream_mixer.h"
#include "engine/core/service.h"

struct Mix_Chunk;

namespace engine {

class AudioClip;
class Runtime;

struct AudioEngineOptions {
  // False stays silent without touching the audio device (tools, logic-only runs).
  bool openDevice = true;
  int initialChannels = 16;
  // Device buffer in frames (46 ms). The device's thread wakes once per buffer and a wake costs more
  // than mixing the buffer, so this halves the audio thread's idle CPU against 1024 frames; a tap
  // still sounds within about 50 ms, well before it would be heard as late.
  int bufferFrames = 2048;
};

class AudioEngine : public Service {
 public:
  explicit AudioEngine(AudioEngineOptions options = {});
  ~AudioEngine() override;
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  // Adds the engine to the runtime as a service.
  static AudioEngine* Install(Runtime& runtime, AudioEngineOptions options = {});
  // The current runtime's engine, or null when none is installed.
  static AudioEngine* Current();

  bool DeviceOpen() const { return open_; }
  int ChannelCount() const { return static_cast<int>(voices_.size()); }
  int BusyVoiceCount() const;

  // Decoded samples of the cached clips still alive (memory figures).
  size_t DecodedBytes() const;

  // Cached by path while any holder keeps the clip alive.
  std::shared_ptr<AudioClip> LoadClip(const std::string& path);

  // Starts the samples on a free voice and answers its id, or -1 when silent. The voice keeps the
  // samples alive until it is stopped.
  int StartVoice(std::shared_ptr<const PcmBuffer> pcm, bool loop, float volume, float pan);
  // volume 0..1; pan -1 (left) .. 1 (right).
  // Plays a streamed clip (AudioClip::LoadStreamed) on a voice of its own that reads the file as it
  // plays; -1 when silent or when the file cannot be read. Same gain and stop calls as any voice.
  int StartStream(const AudioClip& clip, bool loop, float volume, float pan);
  void SetVoiceGain(int voice, float volume, float pan);
  void StopVoice(int voice);
  bool VoiceBusy(int voice) const;
  // What the mixer was told for the voice: volume 0..128, or -1 for an unknown voice.
  int MixerVolume(int voice) const;
  // Left and right panning levels 0..255 last given to the mixer.
  std::pair<int, int> MixerPanning(int voice) const;

 private:
  struct Voice {
    bool busy = false;
    Mix_Chunk* chunk = nullptr;
    std::shared_ptr<const PcmBuffer> pcm;
    bool streamed = false;
    int volume = 128;
    int left = 255, right = 255;
  };
  void Grow();
  // A voice not in use, grown when every one is busy.
  int FreeVoice();
  void Release(Voice& v, int index);
  // The mixer's chunk over a buffer's samples, made once per buffer while it lives.
  Mix_Chunk* ChunkFor(const std::shared_ptr<const PcmBuffer>& pcm);
  struct Chunk {
    Mix_Chunk* chunk = nullptr;
    std::weak_ptr<const PcmBuffer> pcm;
  };
  std::unordered_map<const PcmBuffer*, Chunk> chunks_;
  // Panning last given to each mixer channel: setting it again would register the effect anew.
  std::vector<std::pair<int, int>> channelPan_;

  AudioEngineOptions options_;
  bool open_ = false;
  bool sdlAudioInit_ = false;
  std::vector<Voice> voices_;
  StreamMixer streams_;
  std::unordered_map<std::string, std::weak_ptr<AudioClip>> clips_;
};

}  // namespace engine
