#pragma once
// Every sound the game ships: its clip field, file name, recipe and level, and the finishing that
// turns a recipe into a WAV.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tools/sfx/dsp.h"
#include "tools/sfx/effects.h"
#include "tools/sfx/music.h"
#include "tools/sfx/wav_file.h"

namespace sfx {

struct EffectRecipe {
  std::string field;  // the clip field that uses it
  std::string file;
  double peakDb;  // loudness is set by the peak; softer sounds get lower peaks
  double fadeOut;
  std::function<Mono()> render;
};

inline const std::vector<EffectRecipe>& Effects() {
  static const std::vector<EffectRecipe> effects = {
      {"screwPick", "screw_pick.wav", -3.0, 0.03, ScrewPick},
      {"screwPlace", "screw_place.wav", -3.0, 0.03, ScrewPlace},
      {"plankComplete", "plank_complete.wav", -3.0, 0.05, PlankComplete},
      {"tutorialComplete", "tutorial_complete.wav", -4.0, 0.06, TutorialComplete},
      {"levelComplete", "level_complete.wav", -3.0, 0.08, LevelComplete},
      {"stageComplete", "stage_complete.wav", -4.0, 0.06, StageComplete},
      {"levelFailed", "level_failed.wav", -5.0, 0.06, LevelFailed},
      {"buttonSound", "button.wav", -6.0, 0.01, ButtonSound},
      {"holeRefused", "hole_refused.wav", -9.0, 0.03, HoleRefused},
      {"powerUp", "power_up.wav", -4.0, 0.05, PowerUp},
  };
  return effects;
}

inline const char* kMusicFile = "music_loop.wav";
constexpr double kMusicPeakDb = -9.0;

inline int16_t ToPcm(double v) { return static_cast<int16_t>(std::clamp(std::lround(v * 32767.0), -32767l, 32767l)); }

inline WavData FinishEffect(const EffectRecipe& effect) {
  Mono s = effect.render();
  RemoveDc(s);
  FadeEdges(s, 0.001, effect.fadeOut);
  const double peak = Peak(s);
  if (peak > 0) Scale(s, DbToGain(effect.peakDb) / peak);
  WavData w;
  w.channels = 1;
  w.sampleRate = kRate;
  w.samples.reserve(s.size());
  for (double v : s) w.samples.push_back(ToPcm(v));
  return w;
}

// No fades on the loop: its ends join, and removing the mean keeps that join intact.
inline WavData FinishMusic() {
  Stereo m = MusicLoop();
  RemoveDc(m.left);
  RemoveDc(m.right);
  const double peak = std::max(Peak(m.left), Peak(m.right));
  if (peak > 0) {
    Scale(m.left, DbToGain(kMusicPeakDb) / peak);
    Scale(m.right, DbToGain(kMusicPeakDb) / peak);
  }
  WavData w;
  w.channels = 2;
  w.sampleRate = kRate;
  w.samples.reserve(m.left.size() * 2);
  for (size_t i = 0; i < m.left.size(); ++i) {
    w.samples.push_back(ToPcm(m.left[i]));
    w.samples.push_back(ToPcm(m.right[i]));
  }
  return w;
}

// FNV-1a over the encoded file, for determinism checks.
inline uint64_t Hash(const WavData& w) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : EncodeWav(w)) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace sfx
