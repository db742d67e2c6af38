/*
 * Checks the sound files committed under assets/sounds against the synth that makes them, then
 * measures their level, length and loop quality. The hash comparisons tie each file on disk to a
 * fresh render, so measurements taken from the files hold for the tool's output too. The music has
 * limits of its own and is finally compared with the effects, which have to be louder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/sfx/analysis.h"
#include "tools/sfx/catalog.h"

namespace {

std::string Committed(const std::string& file) { return std::string(SCREWS_SOURCE_DIR) + "/assets/sounds/" + file; }

// Pools the absolute frame-to-frame differences of every channel and returns the one at quantile
// q, as a fraction of full scale. The index is q * (count - 1) rounded down: with 101 steps, q =
// 0.99 picks index 99. Needs at least two frames.
double StepPercentile(const sfx::WavData& w, double q) {
  std::vector<int> steps;
  for (int c = 0; c < w.channels; ++c)
    for (int i = 1; i < w.Frames(); ++i)
      steps.push_back(std::abs(w.samples[static_cast<size_t>(i) * w.channels + c] -
                               w.samples[static_cast<size_t>(i - 1) * w.channels + c]));
  // Only the element at this index has to be in its sorted place, so a full sort is not needed.
  std::nth_element(steps.begin(), steps.begin() + static_cast<long>(q * (steps.size() - 1)), steps.end());
  return steps[static_cast<size_t>(q * (steps.size() - 1))] / 32768.0;
}

}  // namespace

TEST(SfxSynth, EveryClipFieldHasOneEffect) {
  std::vector<std::string> fields;
  for (const auto& e : sfx::Effects()) fields.push_back(e.field);
  // Compares order as well as content, so an effect added, renamed or moved in the catalog has to
  // be changed here too.
  EXPECT_EQ(fields, (std::vector<std::string>{"screwPick", "screwPlace", "plankComplete", "tutorialComplete",
                                              "levelComplete", "stageComplete", "levelFailed", "buttonSound",
                                              "holeRefused", "powerUp"}));
}

// Rendering is bit-exact across runs, and the committed files are what the tool makes today.
TEST(SfxSynth, EffectsRenderDeterministicallyAndMatchTheCommittedFiles) {
  for (const auto& e : sfx::Effects()) {
    sfx::WavData first = sfx::FinishEffect(e);
    EXPECT_EQ(sfx::Hash(first), sfx::Hash(sfx::FinishEffect(e))) << e.file;
    sfx::WavData onDisk;
    ASSERT_TRUE(sfx::ReadWav(Committed(e.file), onDisk)) << e.file;
    EXPECT_EQ(sfx::Hash(onDisk), sfx::Hash(first)) << e.file << " is stale: run sfx_synth";
  }
}

TEST(SfxSynth, EffectsAreShortCleanAndBelowTheCeiling) {
  const std::vector<std::string> taps = {"screwPick", "screwPlace", "buttonSound", "plankComplete", "holeRefused"};
  for (const auto& e : sfx::Effects()) {
    sfx::WavData w;
    ASSERT_TRUE(sfx::ReadWav(Committed(e.file), w)) << e.file;
    EXPECT_EQ(w.sampleRate, 44100) << e.file;
    // The two peak limits keep the loudest sample between about 0.25 and 0.89 of full scale.
    EXPECT_LE(sfx::PeakDbfs(w), -1.0) << e.file;
    EXPECT_GT(sfx::PeakDbfs(w), -12.0) << e.file << " is nearly silent";
    EXPECT_LT(sfx::DcOffset(w), 1e-3) << e.file;
    EXPECT_LT(sfx::EdgeLevel(w), 1e-3) << e.file << " starts or ends on a step";
    EXPECT_LE(w.Seconds(), 2.0) << e.file;
    if (std::find(taps.begin(), taps.end(), e.field) != taps.end()) {
      EXPECT_LE(w.Seconds(), 0.5) << e.file;
    }
  }
  sfx::WavData fanfare;
  ASSERT_TRUE(sfx::ReadWav(Committed("level_complete.wav"), fanfare));
  EXPECT_NEAR(fanfare.Seconds(), 1.5, 0.2);
}

TEST(SfxSynth, MusicLoopsSeamlesslyInStereoAndSitsBelowTheEffects) {
  sfx::WavData w;
  ASSERT_TRUE(sfx::ReadWav(Committed(sfx::kMusicFile), w));
  EXPECT_EQ(sfx::Hash(w), sfx::Hash(sfx::FinishMusic())) << "music_loop.wav is stale: run sfx_synth";
  EXPECT_EQ(w.channels, 2);
  EXPECT_GE(w.Seconds(), 30.0);
  EXPECT_LE(w.Seconds(), 60.0);
  EXPECT_LE(sfx::PeakDbfs(w), -1.0);
  EXPECT_LT(sfx::DcOffset(w), 1e-3);
  EXPECT_NE(sfx::Channel(w, 0), sfx::Channel(w, 1));

  // The jump from the last frame to the first is no bigger than the steps around it: the loop point
  // needs no fade and makes no click.
  EXPECT_LE(sfx::SeamStep(w), StepPercentile(w, 0.99));
  for (int c = 0; c < 2; ++c) {
    auto x = sfx::Channel(w, c);
    // Largest of the 87 steps at each end of the channel, about 2 ms at 44.1 kHz; the seam may
    // jump at most twice that.
    double local = 0;
    for (size_t i = 1; i < 88; ++i) {
      local = std::max({local, std::fabs(x[i] - x[i - 1]), std::fabs(x[x.size() - i] - x[x.size() - i - 1])});
    }
    EXPECT_LE(std::fabs(x.front() - x.back()), 2 * local) << "channel " << c;
  }

  const double music = sfx::LoudestWindowDbfs(w, 0.05);
  for (const auto& e : sfx::Effects()) {
    sfx::WavData fx;
    ASSERT_TRUE(sfx::ReadWav(Committed(e.file), fx));
    // An effect whose loudest window reads -10 dBFS needs the music's loudest window below -13.
    EXPECT_LT(music, sfx::LoudestWindowDbfs(fx, 0.05) - 3.0) << e.file;
  }
}
