#include "engine/audio/audio_engine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_format.h"
#include "engine/audio/wav_stream.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
// Streamed voices are mixed where the mixer would mix its music, ahead of the channels.
void SDLCALL MixStreams(void* mixer, Uint8* stream, int len) {
  static_cast<StreamMixer*>(mixer)->Mix(reinterpret_cast<int16_t*>(stream),
                                        len / static_cast<int>(sizeof(int16_t) * kAudioChannels));
}
}  // namespace

AudioEngine::AudioEngine(AudioEngineOptions options) : options_(options) {
  options_.initialChannels = std::max(1, options_.initialChannels);
  if (!options_.openDevice) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("[Audio]: no audio device, running silent: ") + SDL_GetError());
    return;
  }
  sdlAudioInit_ = true;
  Mix_Init(MIX_INIT_OGG);
  // No allowed changes: SDL converts to the device, so every voice shares the clips' own format.
  auto open = [&] {
    return Mix_OpenAudioDevice(kAudioSampleRate, AUDIO_S16SYS, kAudioChannels, options_.bufferFrames, nullptr, 0) == 0;
  };
  if (!open()) {
    // No sound card (a server, a container): mix into SDL's dummy device so voices and timing behave the
    // same, just without output.
    Log::Warning(std::string("[Audio]: the audio device cannot be opened, running silent: ") + Mix_GetError());
    if (SDL_AudioInit("dummy") != 0 || !open()) {
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      sdlAudioInit_ = false;
      return;
    }
  }
  open_ = true;
  Mix_HookMusic(MixStreams, &streams_);
  Mix_AllocateChannels(options_.initialChannels);
  voices_.resize(static_cast<size_t>(options_.initialChannels));
  channelPan_.resize(voices_.size(), {255, 255});
}

AudioEngine::~AudioEngine() {
  for (size_t i = 0; i < voices_.size(); ++i) Release(voices_[i], static_cast<int>(i));
  for (auto& [buffer, c] : chunks_) Mix_FreeChunk(c.chunk);
  chunks_.clear();
  if (open_) {
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    Mix_Quit();
  }
  if (sdlAudioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioEngine* AudioEngine::Install(Runtime& runtime, AudioEngineOptions options) {
  if (AudioEngine* existing = runtime.GetService<AudioEngine>()) return existing;
  return runtime.AddService<AudioEngine>(options);
}

AudioEngine* AudioEngine::Current() {
  Runtime* rt = Runtime::CurrentOrNull();
  return rt ? rt->GetService<AudioEngine>() : nullptr;
}

int AudioEngine::BusyVoiceCount() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.busy; }));
}

size_t AudioEngine::DecodedBytes() const {
  size_t bytes = 0;
  for (const auto& [path, weak] : clips_)
    if (auto clip = weak.lock()) bytes += clip->Bytes();
  return bytes;
}

std::shared_ptr<AudioClip> AudioEngine::LoadClip(const std::string& path) {
  auto it = clips_.find(path);
  if (it != clips_.end()) {
    if (auto alive = it->second.lock()) return alive;
  }
  auto clip = AudioClip::Decode(path, open_);
  if (clip) clips_[path] = clip;
  // The mixer's chunk for the clip as recorded is made now, not by the first play during a move.
  if (clip && open_) ChunkFor(clip->ForPitch(1.0f));
  return clip;
}

void AudioEngine::Grow() {
  size_t grown = voices_.size() + std::max<size_t>(8, voices_.size() / 2);
  Mix_AllocateChannels(static_cast<int>(grown));
  voices_.resize(grown);
  channelPan_.resize(grown, {255, 255});
}

int AudioEngine::FreeVoice() {
  auto free = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.busy; });
  if (free == voices_.end()) {
    Grow();
    free = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.busy; });
  }
  return static_cast<int>(free - voices_.begin());
}

int AudioEngine::StartStream(const AudioClip& clip, bool loop, float volume, float pan) {
  if (!open_ || !clip.Streamed()) return -1;
  std::string error;
  std::unique_ptr<WavStream> stream = WavStream::Open(clip.StreamPath(), error);
  if (!stream) {
    Log::Error("[Audio]: cannot stream '" + clip.Path() + "': " + error);
    return -1;
  }
  const int index = FreeVoice();
  Voice& v = voices_[index];
  v.busy = true;
  v.streamed = true;
  SetVoiceGain(index, volume, pan);
  streams_.Add(index, std::move(stream), loop, v.volume, v.left, v.right);
  return index;
}

int AudioEngine::StartVoice(std::shared_ptr<const PcmBuffer> pcm, bool loop, float volume, float pan) {
  if (!open_ || !pcm || pcm->samples.empty()) return -1;
  const int index = FreeVoice();
  Voice& v = voices_[index];
  v.chunk = ChunkFor(pcm);
  if (!v.chunk) {
    Log::Error(std::string("[Audio]: cannot start a voice: ") + Mix_GetError());
    return -1;
  }
  v.pcm = std::move(pcm);
  v.busy = true;
  SetVoiceGain(index, volume, pan);
  if (Mix_PlayChannel(index, v.chunk, loop ? -1 : 0) < 0) {
    Log::Error(std::string("[Audio]: cannot play on channel ") + std::to_string(index) + ": " + Mix_GetError());
    Release(v, index);
    return -1;
  }
  return index;
}

Mix_Chunk* AudioEngine::ChunkFor(const std::shared_ptr<const PcmBuffer>& pcm) {
  auto it = chunks_.find(pcm.get());
  if (it != chunks_.end() && it->second.pcm.lock() == pcm) return it->second.chunk;
  // Buffers that died since: no voice plays them any more (a voice keeps its buffer alive).
  for (auto e = chunks_.begin(); e != chunks_.end();) {
    if (e->second.pcm.expired()) {
      Mix_FreeChunk(e->second.chunk);
      e = chunks_.erase(e);
    } else {
      ++e;
    }
  }
  // The mixer only reads the samples (panning works on its own copy), so the const buffer is safe.
  auto* bytes = reinterpret_cast<Uint8*>(const_cast<int16_t*>(pcm->samples.data()));
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(pcm->samples.size() * sizeof(int16_t)));
  if (chunk) chunks_[pcm.get()] = {chunk, pcm};
  return chunk;
}

void AudioEngine::SetVoiceGain(int voice, float volume, float pan) {
  if (voice < 0 || voice >= ChannelCount() || !voices_[voice].busy) return;
  Voice& v = voices_[voice];
  v.volume = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  pan = std::clamp(pan, -1.0f, 1.0f);
  // Balance rather than equal power: the centre stays at full level on both sides, as mono clips expect.
  v.left = static_cast<int>(std::lround(255 * std::min(1.0f, 1.0f - pan)));
  v.right = static_cast<int>(std::lround(255 * std::min(1.0f, 1.0f + pan)));
  if (v.streamed) {
    streams_.SetGain(voice, v.volume, v.left, v.right);
    return;
  }
  Mix_Volume(voice, v.volume);
  if (channelPan_.size() < voices_.size()) channelPan_.resize(voices_.size(), {255, 255});
  if (channelPan_[voice] != std::pair{v.left, v.right}) {
    Mix_SetPanning(voice, static_cast<Uint8>(v.left), static_cast<Uint8>(v.right));
    channelPan_[voice] = {v.left, v.right};
  }
}

void AudioEngine::StopVoice(int voice) {
  if (voice < 0 || voice >= ChannelCount()) return;
  Release(voices_[voice], voice);
}

void AudioEngine::Release(Voice& v, int index) {
  if (!v.busy) return;
  // Halting is synchronous, so the mixer no longer reads the samples once the voice lets them go.
  if (v.streamed)
    streams_.Remove(index);
  else if (open_)
    Mix_HaltChannel(index);
  v = Voice{};
}

bool AudioEngine::VoiceBusy(int voice) const { return voice >= 0 && voice < ChannelCount() && voices_[voice].busy; }

int AudioEngine::MixerVolume(int voice) const {
  if (!VoiceBusy(voice)) return -1;
  if (voices_[voice].streamed) return voices_[voice].volume;
  return Mix_Volume(voice, -1);
}

std::pair<int, int> AudioEngine::MixerPanning(int voice) const {
  if (!VoiceBusy(voice)) return {-1, -1};
  return {voices_[voice].left, voices_[voice].right};
}

}  // namespace engine
