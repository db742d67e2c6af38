// The audio thread's cost of the streamed music: the stream mixer fills device buffers of 1024 frames,
// as the device's callback asks for them, from a looping WAV file on disk. Figures per second of music
// mixed: CPU time, read system calls (from /proc/self/io) and heap allocations. One case needs no
// conversion (the shipped music's format), one goes through the rate and channel converter.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/alloc_counter.h"
#include "engine/audio/audio_format.h"
#include "engine/audio/stream_mixer.h"
#include "engine/audio/wav_stream.h"
#include "tools/sfx/wav_file.h"

namespace {

constexpr int kDeviceFrames = 1024;
constexpr int kMusicSeconds = 10;
constexpr int kMixedSecondsPerIteration = 5;

long long ReadSyscalls() {
  std::ifstream in("/proc/self/io");
  std::string key;
  long long value = 0;
  while (in >> key >> value)
    if (key == "syscr:") return value;
  return -1;
}

// Removed when the run ends.
struct BenchDir {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("screws_audio_bench_" + std::to_string(::getpid()));
  BenchDir() { std::filesystem::create_directories(path); }
  ~BenchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// A file of music-like samples at the given format, written once per run.
std::string MusicFile(int rate, int channels) {
  static const BenchDir benchDir;
  const auto& dir = benchDir.path;
  const std::string path = (dir / ("music_" + std::to_string(rate) + "_" + std::to_string(channels) + ".wav")).string();
  if (std::filesystem::exists(path)) return path;
  sfx::WavData w;
  w.sampleRate = rate;
  w.channels = channels;
  const int frames = rate * kMusicSeconds;
  w.samples.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      w.samples[static_cast<size_t>(i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
          static_cast<int16_t>(std::lround(9000 * std::sin(2 * 3.14159265358979 * (220.0 + 110 * c) * i / rate)));
  sfx::WriteWav(path, w);
  return path;
}

void StreamMix(benchmark::State& state, int rate, int channels) {
  std::string error;
  const std::string path = MusicFile(rate, channels);
  engine::StreamMixer mixer;
  auto stream = engine::WavStream::Open(path, error);
  if (!stream) {
    state.SkipWithError(error.c_str());
    return;
  }
  mixer.Add(0, std::move(stream), true, 96, 255, 255);
  std::vector<int16_t> device(static_cast<size_t>(kDeviceFrames) * engine::kAudioChannels);
  const int callbacks = kMixedSecondsPerIteration * engine::kAudioSampleRate / kDeviceFrames;
  // Warm: the first blocks and the file's pages.
  for (int i = 0; i < 50; ++i) mixer.Mix(device.data(), kDeviceFrames);
  const long long reads0 = ReadSyscalls();
  const uint64_t allocs0 = bench::Allocations();
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < callbacks; ++i) {
      std::fill(device.begin(), device.end(), int16_t{0});
      mixer.Mix(device.data(), kDeviceFrames);
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(device.data());
  }
  const double musicSeconds =
      static_cast<double>(state.iterations()) * callbacks * kDeviceFrames / engine::kAudioSampleRate;
  state.counters["us_per_music_s"] = seconds * 1e6 / musicSeconds;
  state.counters["reads_per_music_s"] = static_cast<double>(ReadSyscalls() - reads0) / musicSeconds;
  state.counters["allocs_per_music_s"] = static_cast<double>(bench::Allocations() - allocs0) / musicSeconds;
}

void BM_StreamMix_DeviceFormat(benchmark::State& state) { StreamMix(state, engine::kAudioSampleRate, 2); }
void BM_StreamMix_Converted(benchmark::State& state) { StreamMix(state, 22050, 1); }

}  // namespace

BENCHMARK(BM_StreamMix_DeviceFormat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamMix_Converted)->Unit(benchmark::kMillisecond);
