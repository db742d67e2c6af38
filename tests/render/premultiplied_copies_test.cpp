/*
 * Checks that a big texture's premultiplied copy is freed after going unsampled for long enough
 * and is rebuilt identically, while a big one sampled every frame and a small idle one keep their
 * buffers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/texture.h"

using namespace engine;

namespace {
TexturePtr HalfSeenTexture(int side, uint8_t shade) {
  std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = shade;
    rgba[i + 1] = static_cast<uint8_t>(i / 4);
    rgba[i + 2] = 200;
    // Alpha climbs from 0 to 255 and starts over, so pixel 300 gets 44 and the copies are compared
    // at every alpha.
    rgba[i + 3] = static_cast<uint8_t>((i / 4) % 256);
  }
  return Texture::FromPixels(side, side, std::move(rgba));
}
}  // namespace

TEST(PremultipliedCopies, BigIdleOnesAreLetGoAndMadeAgainAlikeWhileSampledAndSmallOnesStay) {
  TexturePtr idle = HalfSeenTexture(512, 10), sampled = HalfSeenTexture(512, 250), small = HalfSeenTexture(64, 90);
  // Held by value, so it outlives the release of the texture's own copy.
  const std::vector<uint32_t> want = idle->PremultipliedArgb();
  const uint32_t* sampledCopy = sampled->PremultipliedArgb().data();
  const uint32_t* smallCopy = small->PremultipliedArgb().data();
  // Read once all three copies exist, so the total includes the idle one, whose bytes must be gone
  // after the loop.
  const int64_t before = Texture::LiveMemory().premultiplied;
  for (uint64_t frame = 0; frame < Texture::kPremultipliedIdleFrames + 120; ++frame) {
    sampled->PremultipliedArgb();
    Texture::ReleaseIdlePremultiplied();
  }
  EXPECT_LE(Texture::LiveMemory().premultiplied, before - static_cast<int64_t>(want.size() * sizeof(uint32_t)));
  EXPECT_EQ(sampled->PremultipliedArgb().data(), sampledCopy) << "a copy sampled every frame is kept";
  EXPECT_EQ(small->PremultipliedArgb().data(), smallCopy) << "showing a small one again must not allocate";
  EXPECT_EQ(idle->PremultipliedArgb(), want) << "made again on its next use, the same";
}
