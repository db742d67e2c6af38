/*
 * Checks where asset paths resolve, first with an explicit root and then with the list of fallback
 * folders.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/asset_path.h"
#include "tests/support/save_fixtures.h"

TEST(AssetRoot, TheGameLooksNextToItsBinaryAndUnderThePrefixButNeverInTheCheckout) {
  save_fixtures::TempDir dir;
  engine::SetAssetRoot(dir.path());
  EXPECT_EQ(engine::AssetPath("fonts/Lato-Bold.ttf"), dir.File("fonts/Lato-Bold.ttf"));

  // Without the root the tests set, what is left is what the installed game sees.
  engine::SetAssetRoot("");
  const std::string exeDir = engine::ExecutableDir();
  const auto candidates = engine::AssetRootCandidates();
  ASSERT_GE(candidates.size(), 3u);
  EXPECT_EQ(candidates[0], exeDir + "/assets");
  // An ends-with test: the last match must start exactly one suffix length before the end.
  EXPECT_EQ(candidates[1].rfind("/share/screw-puzzle"), candidates[1].size() - std::string("/share/screw-puzzle").size());
  // Searching back from position 0 can match only there, so this is a starts-with test.
  for (const std::string& c : candidates)
    EXPECT_NE(c.rfind(SCREWS_SOURCE_DIR "/assets", 0), 0u) << c << " is in the checkout";
  // Puts back the root that the other tests rely on.
  engine::SetAssetRoot(SCREWS_SOURCE_DIR "/assets");
}
