#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_decoder.h"
#include "engine/audio/stream_mixer.h"
#include "engine/audio/wav_stream.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "tests/audio/audio_test_support.h"

using namespace engine;

namespace {

// Stereo frames that differ from their neighbours on both sides, so a dropped, doubled or zeroed frame
// anywhere shows.
sfx::WavData Signature(int frames) {
  sfx::WavData w;
  w.channels = 2;
  w.samples.resize(static_cast<size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    w.samples[2 * i] = static_cast<int16_t>((i * 37) % 20000 - 10000 + 1);
    w.samples[2 * i + 1] = static_cast<int16_t>(9000 - (i * 53) % 18000);
  }
  return w;
}

// Mixes `frames` frames in device-sized buffers into silence, as the audio thread does.
std::vector<int16_t> MixFrames(StreamMixer& mixer, int frames, int deviceFrames = 1024) {
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2, 0);
  for (int at = 0; at < frames; at += deviceFrames)
    mixer.Mix(out.data() + static_cast<size_t>(at) * 2, std::min(deviceFrames, frames - at));
  return out;
}

std::unique_ptr<WavStream> OpenStream(const std::string& path) {
  std::string error;
  auto s = WavStream::Open(path, error);
  EXPECT_TRUE(s) << error;
  return s;
}

}  // namespace

TEST(StreamedClip, LoopsWithoutAGapAndMatchesTheDecodedFileSampleForSample) {
  // Shorter than the block read ahead (the seam falls inside blocks) and longer than it (blocks end
  // within the clip and at its seam); neither a multiple of any buffer size.
  for (int frames : {5003, 44100 + 5003}) {
    audio_test::TempDir dir("stream_seam");
    ASSERT_TRUE(sfx::WriteWav(dir.File("loop.wav"), Signature(frames)));
    PcmBuffer decoded;
    std::string error;
    ASSERT_TRUE(DecodeAudioFile(dir.File("loop.wav"), false, decoded, error)) << error;
    auto clip = AudioClip::LoadStreamed(dir.File("loop.wav"));
    ASSERT_TRUE(clip && clip->Streamed());
    EXPECT_EQ(clip->Frames(), decoded.Frames());
    EXPECT_EQ(clip->Bytes(), 0u);

    // Device buffers of several sizes meet the seam at different places within a buffer.
    for (int device : {1024, 441, 4096}) {
      StreamMixer mixer;
      mixer.Add(3, OpenStream(clip->StreamPath()), true, 128, 255, 255);
      const int total = 3 * frames + 700;
      std::vector<int16_t> out = MixFrames(mixer, total, device);
      int mismatches = 0;
      for (int i = 0; i < total * 2; ++i)
        if (out[i] != decoded.samples[i % (frames * 2)]) ++mismatches;
      EXPECT_EQ(mismatches, 0) << frames << " frames, device buffer " << device;
    }

    // Played once, the clip is followed by silence however its end meets the blocks.
    StreamMixer once;
    once.Add(0, OpenStream(clip->StreamPath()), false, 128, 255, 255);
    std::vector<int16_t> out = MixFrames(once, frames + 3000);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 2 * frames, decoded.samples.begin())) << frames;
    EXPECT_TRUE(std::all_of(out.begin() + 2 * frames, out.end(), [](int16_t v) { return v == 0; })) << frames;
  }
}

TEST(StreamedClip, ConvertedFilesLoopUnbrokenAndOneShotsEndInSilence) {
  // Mono at half the rate goes through the converter; a steady level must stay steady over the seams,
  // in a clip shorter than a block read ahead and in one that spans blocks.
  for (int sourceFrames : {3001, 30001}) {
    SCOPED_TRACE(sourceFrames);
    audio_test::TempDir dir("stream_convert");
    sfx::WavData w;
    w.sampleRate = 22050;
    w.channels = 1;
    w.samples.assign(static_cast<size_t>(sourceFrames), 6000);
    ASSERT_TRUE(sfx::WriteWav(dir.File("hum.wav"), w));
    auto clip = AudioClip::LoadStreamed(dir.File("hum.wav"));
    ASSERT_TRUE(clip && clip->Streamed());
    EXPECT_NEAR(clip->Frames(), 2 * sourceFrames, 2);

    StreamMixer looping;
    looping.Add(0, OpenStream(clip->StreamPath()), true, 128, 255, 255);
    std::vector<int16_t> out = MixFrames(looping, 4 * clip->Frames());
    int off = 0;
    // The converter's first few frames ramp in from silence.
    for (size_t i = 2 * 64; i < out.size(); ++i)
      if (std::abs(out[i] - 6000) > 60) ++off;
    EXPECT_EQ(off, 0);

    StreamMixer once;
    once.Add(0, OpenStream(clip->StreamPath()), false, 128, 255, 255);
    out = MixFrames(once, 2 * clip->Frames());
    EXPECT_NEAR(out[2 * (clip->Frames() / 2)], 6000, 60);
    // The converter's last frames are played too, not held back.
    EXPECT_NEAR(out[2 * (clip->Frames() - 100)], 6000, 60);
    for (size_t i = 2 * static_cast<size_t>(clip->Frames() + 64); i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
  }
}

TEST(StreamedClip, VolumeMuteAndPanningApplyToTheMix) {
  audio_test::TempDir dir("stream_gain");
  const int kFrames = 3000;
  ASSERT_TRUE(sfx::WriteWav(dir.File("loop.wav"), Signature(kFrames)));
  const sfx::WavData ref = Signature(kFrames);
  StreamMixer mixer;
  mixer.Add(1, OpenStream(dir.File("loop.wav")), true, 64, 255, 255);
  std::vector<int16_t> half = MixFrames(mixer, 1000);
  for (int i = 0; i < 2000; ++i) ASSERT_NEAR(half[i], ref.samples[i] / 2, 1) << i;

  mixer.SetGain(1, 0, 255, 255);  // muted
  for (int16_t s : MixFrames(mixer, 1000)) ASSERT_EQ(s, 0);

  mixer.SetGain(1, 128, 0, 255);  // full right
  std::vector<int16_t> right = MixFrames(mixer, 1000);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(right[2 * i], 0);
    ASSERT_EQ(right[2 * i + 1], ref.samples[2 * (2000 + i) + 1]);
  }

  // Added to what the buffer holds, clipped at the sample's range: two voices at full add up.
  StreamMixer loud;
  sfx::WavData peaks;
  peaks.channels = 2;
  peaks.samples = {30000, -30000, 20000, -20000, -5, 5};
  ASSERT_TRUE(sfx::WriteWav(dir.File("peaks.wav"), peaks));
  loud.Add(0, OpenStream(dir.File("peaks.wav")), true, 128, 255, 255);
  loud.Add(1, OpenStream(dir.File("peaks.wav")), true, 128, 255, 255);
  std::vector<int16_t> sum = MixFrames(loud, 3);
  EXPECT_EQ(sum, (std::vector<int16_t>{32767, -32768, 32767, -32768, -10, 10}));

  mixer.Remove(1);
  EXPECT_FALSE(mixer.Has(1));
  for (int16_t s : MixFrames(mixer, 100)) ASSERT_EQ(s, 0);
}

TEST(StreamedClip, PlaysOnALoopingVoiceThatFollowsTheSourceVolume) {
  audio_test::TempDir dir("stream_voice");
  ASSERT_TRUE(sfx::WriteWav(dir.File("music.wav"), Signature(4410)));  // 0.1 s
  Runtime rt({.virtualClock = true, .frameTime = 0.02f});
  AudioEngine* engine = AudioEngine::Install(rt);
  ASSERT_TRUE(engine->DeviceOpen());
  auto* source = GameObject::Create("music")->AddComponent<AudioSource>();
  source->SetPlayOnAwake(false);
  source->SetLoop(true);
  source->SetPitch(1.5f);  // a streamed clip plays at its own pitch, and its time says so
  source->SetClip(AudioClip::LoadStreamed(dir.File("music.wav")));
  source->SetVolume(0.5f);
  source->Play();
  const int voice = source->Voice();
  ASSERT_GE(voice, 0);
  EXPECT_EQ(engine->MixerVolume(voice), 64);
  EXPECT_EQ(engine->DecodedBytes(), 0u);
  rt.StepFrames(9);  // past the end: the loop goes on
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_TRUE(engine->VoiceBusy(voice));
  EXPECT_NEAR(source->Time(), 0.08f, 1e-4);  // 0.18 s at pitch 1, once round
  source->SetVolume(0);
  EXPECT_EQ(engine->MixerVolume(voice), 0);
  source->Stop();
  EXPECT_FALSE(engine->VoiceBusy(voice));
  EXPECT_EQ(engine->BusyVoiceCount(), 0);
}

TEST(StreamedClip, FilesThatCannotBeStreamedAreDecodedOrRefused) {
  audio_test::TempDir dir("stream_fallback");
  Runtime rt({.virtualClock = true});
  AudioEngine::Install(rt);
  LogCapture logs;
  EXPECT_EQ(AudioClip::LoadStreamed(dir.File("missing.wav")), nullptr);
  EXPECT_TRUE(logs.Contains("file not found"));
  // 32-bit float samples: not plain PCM, so decoded as any clip is.
  std::vector<uint8_t> bytes = sfx::EncodeWav(Signature(100));
  bytes[20] = 3;  // format tag: IEEE float
  bytes[34] = 32;
  bytes[32] = 8;  // block align
  {
    std::ofstream f(dir.File("float.wav"), std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::string error;
  EXPECT_EQ(WavStream::Open(dir.File("float.wav"), error), nullptr);
  auto clip = AudioClip::LoadStreamed(dir.File("float.wav"));
  ASSERT_TRUE(clip);
  EXPECT_FALSE(clip->Streamed());
  EXPECT_GT(clip->Frames(), 0);
}
