// The turned-sprite sampler takes fast runs through a row's fully covered middle and composes straight
// into the frame: both must give exactly the pixels of sampling pixel by pixel and then blending.
#include <gtest/gtest.h>

#include <random>

#include "engine/render/sprite_cache.h"
#include "engine/render/texture.h"

using namespace engine;

namespace {

// Straight RGBA with opaque, see-through and empty stretches, as plank pictures with holes have.
std::vector<uint8_t> SamplerTestPixels(int w, int h, std::mt19937& rng) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    uint32_t kind = rng() % 8;
    uint8_t a = kind < 5 ? 255 : (kind == 5 ? 0 : static_cast<uint8_t>(rng()));
    rgba[i] = static_cast<uint8_t>(rng()), rgba[i + 1] = static_cast<uint8_t>(rng());
    rgba[i + 2] = static_cast<uint8_t>(rng()), rgba[i + 3] = a;
  }
  return rgba;
}

}  // namespace

TEST(SpriteSampler, FastRowsAndComposingMatchPixelByPixelSamplingThenBlending) {
  std::mt19937 rng(11);
  // A small picture drawn larger and a large one drawn smaller, in nearest and smoothed filtering.
  Texture small(37, 23, SamplerTestPixels(37, 23, rng));
  Texture large(300, 90, SamplerTestPixels(300, 90, rng));
  Texture pixelated(16, 16, SamplerTestPixels(16, 16, rng));
  pixelated.SetFilter(FilterMode::Nearest);
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{1, 1}, {2, 3}, {5, 40}, {40, 12}, {133, 37}, {260, 75}, {517, 143}};
  const int angles[] = {0, 1, 3, 100, 128, 256, 300, 511, 512, 600, 768, 900, 1023};
  for (const Texture* tex : {&small, &large, &pixelated})
    for (const Size& size : sizes)
      for (int angle : angles) {
        // Each placement in one of several shapes: whole or part of the source, flipped, tinted,
        // see-through, prepared whole or in part, sampled over whole rows or parts of them.
        const uint32_t pick = rng();
        SpritePlacement p;
        p.texture = tex;
        p.version = tex->Version();
        if (pick % 3 == 0) {
          // A region in the texture's bottom right corner: the texels right of and below it are not there.
          p.srcX = tex->Width() / 3, p.srcY = tex->Height() / 4;
          p.srcW = tex->Width() - p.srcX, p.srcH = tex->Height() - p.srcY;
        } else {
          p.srcW = tex->Width(), p.srcH = tex->Height();
        }
        p.dstW = size.w, p.dstH = size.h;
        p.angleStep = angle;
        p.flipX = (pick & 8) != 0, p.flipY = (pick & 16) != 0;
        if (pick & 32) p.tint = {200, 90, 255, 255};
        int boxW, boxH;
        TurnedBox(p.dstW, p.dstH, p.angleStep, boxW, boxH);
        p.winW = boxW, p.winH = boxH;
        if (pick & 64 && boxW > 4 && boxH > 4) {
          p.winX = boxW / 4, p.winY = boxH / 3;
          p.winW = boxW - p.winX - 1, p.winH = boxH - p.winY;
        }
        const uint8_t alphas[] = {255, 255, 128, 1};
        const uint8_t alpha = alphas[(pick >> 8) % 4];
        SCOPED_TRACE(testing::Message() << "texture " << tex->Width() << "x" << tex->Height() << " size " << size.w
                                        << "x" << size.h << " angle " << angle << " pick " << pick);
        const SpriteSampler sampler(p);
        std::vector<uint32_t> fast(p.winW), plain(p.winW), frame(p.winW), blended(p.winW);
        for (int y = 0; y < p.winH; ++y) {
          int xBegin = 0, xEnd = p.winW;
          if ((pick >> 12) % 2 && p.winW > 2) {
            xBegin = static_cast<int>(rng() % (p.winW / 2));
            xEnd = p.winW - static_cast<int>(rng() % (p.winW / 2));
          }
          const int n = xEnd - xBegin;
          sampler.Sample(y, xBegin, xEnd, fast.data());
          sampler.SamplePlain(y, xBegin, xEnd, plain.data());
          ASSERT_TRUE(std::equal(plain.begin(), plain.begin() + n, fast.begin())) << "row " << y;
          for (int i = 0; i < n; ++i) frame[i] = rng() | (rng() % 2 ? 0xFF000000u : 0);
          blended = frame;
          BlendRows(blended.data(), 0, plain.data(), 0, n, 1, alpha, false);
          sampler.Compose(y, xBegin, xEnd, alpha, frame.data());
          ASSERT_TRUE(std::equal(blended.begin(), blended.begin() + n, frame.begin())) << "composed row " << y;
        }
      }
}

TEST(SpriteSampler, PicturesCopiedByTheirRowSpansMatchBlendingEveryPixel) {
  // Rows empty, opaque, see-through and mixed, with several opaque runs and lone colour in empty ones.
  std::mt19937 rng(3);
  const int w = 45, h = 30;
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const uint32_t kind = y % 5;
    for (int x = 0; x < w; ++x) {
      uint32_t a = 255;
      if (kind == 0) a = 0;
      if (kind == 1 || kind == 2) a = (x / 7) % 3 == 0 ? 255 : ((x / 7) % 3 == 1 ? 0 : rng() % 256);
      if (kind == 3) a = x > 3 && x < w - 5 ? 255 : 0;
      auto c = [&] { return a ? rng() % (a + 1) : 0; };
      pixels[static_cast<size_t>(y) * w + x] = a << 24 | c() << 16 | c() << 8 | c();
    }
    if (kind == 0 && y % 2) pixels[static_cast<size_t>(y) * w + 9] = 0x00102030;  // glow: no alpha, some colour
  }
  std::vector<uint32_t> spans(static_cast<size_t>(h) * PreparedPicture::kRowSpanWords);
  PreparedPicture pic{pixels.data(), w, h, FindRowSpans(pixels.data(), w, h, spans.data()), spans.data()};
  EXPECT_FALSE(pic.opaque);
  struct Part {
    int x, y, w, h;
  };
  for (const Part& part : {Part{0, 0, w, h}, Part{5, 3, 30, 20}, Part{40, 0, 5, h}, Part{0, 29, w, 1}})
    for (uint8_t alpha : {255, 180, 1}) {
      std::vector<uint32_t> frame(static_cast<size_t>(part.w) * part.h);
      for (uint32_t& p : frame) p = rng() | 0xFF000000u;
      std::vector<uint32_t> want = frame;
      BlendRows(want.data(), part.w, pixels.data() + static_cast<size_t>(part.y) * w + part.x, w, part.w, part.h,
                alpha, false);
      std::vector<uint32_t> skipped = frame;
      BlendPicture(frame.data(), part.w, pic, part.x, part.y, part.w, part.h, alpha);
      EXPECT_EQ(frame, want) << "part at " << part.x << "," << part.y << " alpha " << int{alpha};
      // Columns left out row by row (frame columns, shifted into the picture's) keep what was there.
      std::vector<int> skip(2 * static_cast<size_t>(part.h));
      const int shift = part.x + 2;
      for (int y = 0; y < part.h; ++y) {
        skip[2 * y] = static_cast<int>(rng() % (part.w + 4)) - 2;
        skip[2 * y + 1] = skip[2 * y] + static_cast<int>(rng() % 12);
      }
      int64_t left = 0;
      for (int y = 0; y < part.h; ++y)
        for (int x = 0; x < part.w; ++x) {
          const int col = part.x + x;
          const bool hidden = col >= skip[2 * y] + shift && col < skip[2 * y + 1] + shift;
          const size_t i = static_cast<size_t>(y) * part.w + x;
          if (hidden) want[i] = skipped[i];
          const uint32_t source = pixels[static_cast<size_t>(part.y + y) * w + col];
          left += hidden && source != 0;
        }
      const int64_t answered = BlendPicture(skipped.data(), part.w, pic, part.x, part.y, part.w, part.h, alpha,
                                            skip.data(), shift);
      EXPECT_EQ(skipped, want) << "skipping, part at " << part.x << "," << part.y << " alpha " << int{alpha};
      EXPECT_GE(answered, left);
    }
}
