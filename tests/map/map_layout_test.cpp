/*
 * Checks the map's layout arithmetic on plain values, with no game running: which chunk holds a
 * level, how wide the map is, how a pull past a limit is damped and where the map opens.
 */
#include <gtest/gtest.h>

#include "screens/map/map_layout.h"

using namespace map_layout;

TEST(MapLayout, TheChunkOfALevelFollowsTheTemplateCycle) {
  MapData data;
  // The cycle is 16 levels long. Level 999 is 62 cycles (992 levels) plus 7, past the 5 of
  // template 0, so it is in chunk 62 * 3 + 1 = 187, which starts at 997.
  data.chunkLevelCounts = {5, 6, 5};
  struct Case {
    int level, chunk, templ, first;
  } cases[] = {
      {0, 0, 0, 0}, {4, 0, 0, 0}, {5, 1, 1, 5}, {12, 2, 2, 11}, {15, 2, 2, 11}, {16, 3, 0, 16}, {999, 187, 1, 997},
  };
  for (const Case& c : cases) {
    MapChunkSpan s = ChunkOfLevel(data, c.level);
    EXPECT_EQ(s.chunkId, c.chunk) << c.level;
    EXPECT_EQ(s.templateId, c.templ) << c.level;
    EXPECT_EQ(s.startLevelCount, c.first) << c.level;
    EXPECT_LE(s.startLevelCount, c.level);
    EXPECT_GT(s.startLevelCount + s.levelsCount, c.level);
    // A chunk found by id agrees with the one found by level.
    MapChunkSpan byId = Chunk(data, s.chunkId);
    EXPECT_EQ(byId.startLevelCount, s.startLevelCount);
  }
  EXPECT_EQ(ChunkOfLevel(MapData{}, 3).levelsCount, 0) << "no templates: nothing to show";
}

TEST(MapLayout, ATabletKeepsANineBySixteenColumnAndLimitsGiveAtMostATenth) {
  MapData data;
  EXPECT_FLOAT_EQ(VisibleWidth(data, 16, 0.75f), 9);
  EXPECT_FLOAT_EQ(VisibleWidth(data, 16, 0.46f), 16 * 0.46f);
  data.adjustForWideScreenes = false;
  EXPECT_FLOAT_EQ(VisibleWidth(data, 16, 0.75f), 12);

  EXPECT_FLOAT_EQ(Damp(0.2f, 0.1f, true), 0.1f) << "inside the limit the finger is followed";
  float prev = 0.2f;
  for (float p : {0.25f, 0.4f, 0.8f, 3.0f}) {
    float d = Damp(0.2f, p, true);
    EXPECT_GE(d, prev);
    EXPECT_LE(d, 0.2f + 0.1f + 1e-6f);
    prev = d;
  }
  // With false the limit is a lower one: however far the pull, 0.7 gives way to 0.6 at most.
  EXPECT_GE(Damp(0.7f, -5.0f, false), 0.6f - 1e-6f);

  EXPECT_FLOAT_EQ(OpeningPosition(MapData{}, 0, 0.1f), 0.2f) << "the first chunk's bottom stays at 0.2 at most";
  EXPECT_FLOAT_EQ(OpeningPosition(MapData{}, 3, 0.1f), 0.3f);
}
