#include "engine/render/painter.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Painter, TranslucentFillKeepsItsStraightColour) {
  Painter p(20, 20);
  Path sq;
  sq.Rectangle(0, 0, 20, 20);
  p.Fill(sq, Color(1, 0, 0, 0.5f));
  Color32 px = p.GetPixel(10, 10);
  EXPECT_LE(px.MaxDifference({255, 0, 0, 128}), 1);
  TexturePtr t = p.ToTexture();
  EXPECT_LE(t->GetPixel(10, 10).MaxDifference({255, 0, 0, 128}), 1);
  // Two translucent layers composite as "over": 0.5 + 0.5 * 0.5.
  p.Fill(sq, Color(0, 0, 1, 0.5f));
  px = p.GetPixel(10, 10);
  EXPECT_NEAR(px.a, 191, 1);
  EXPECT_NEAR(px.r, 85, 2);
  EXPECT_NEAR(px.b, 170, 2);
}

TEST(Painter, EvenOddHolesEraseClipAndGradients) {
  Painter p(100, 100);
  Path ring;
  ring.Circle(50, 50, 40).Circle(50, 50, 20).SetFillRule(FillRule::EvenOdd);
  p.Fill(ring, Color::White());
  EXPECT_EQ(p.GetPixel(50, 50).a, 0);    // the hole
  EXPECT_EQ(p.GetPixel(50, 80).a, 255);  // the ring
  EXPECT_EQ(p.GetPixel(2, 2).a, 0);
  // Anti-aliased edge: partial coverage on the outer circle's rim.
  int partial = 0;
  for (int x = 0; x < 100; ++x) {
    uint8_t a = p.GetPixel(x, 50).a;
    if (a > 0 && a < 255) ++partial;
  }
  EXPECT_GE(partial, 2);

  Path all;
  all.Rectangle(0, 0, 100, 100);
  p.Clear();
  p.Save();
  Path left;
  left.Rectangle(0, 0, 50, 100);
  p.Clip(left);
  p.Fill(all, Paint::Linear({0, 0}, {100, 0}, Color(1, 0, 0, 1), Color(0, 0, 1, 1)));
  p.Restore();
  EXPECT_EQ(p.GetPixel(75, 50).a, 0);  // clipped away
  Color32 nearLeft = p.GetPixel(1, 50), middle = p.GetPixel(49, 50);
  EXPECT_GT(nearLeft.r, 245);
  EXPECT_NEAR(middle.r, 128, 6);
  EXPECT_NEAR(middle.b, 125, 6);

  Path dot;
  dot.Circle(25, 50, 10);
  p.Erase(dot);
  EXPECT_EQ(p.GetPixel(25, 50).a, 0);
  EXPECT_EQ(p.GetPixel(10, 10).a, 255);
}

TEST(Painter, ShadowsAreSoftAndOffset) {
  Painter p(120, 120);
  Path box;
  box.Rectangle(30, 30, 40, 40);
  p.DropShadow(box, Color(0, 0, 0, 1), {10, 10}, 12);
  // Fully dark well inside the shifted shape, fading to nothing away from it.
  EXPECT_GT(p.GetPixel(60, 60).a, 240);
  uint8_t edge = p.GetPixel(82, 60).a;
  EXPECT_GT(edge, 10);
  EXPECT_LT(edge, 240);
  EXPECT_EQ(p.GetPixel(110, 60).a, 0);
  EXPECT_EQ(p.GetPixel(20, 20).a, 0);  // nothing up-left of the shape

  Painter q(100, 100);
  Path hole;
  hole.Circle(50, 50, 30);
  q.Fill(hole, Color::White());
  q.InnerShadow(hole, Color(0, 0, 0, 0.8f), {0, 4}, 8);
  EXPECT_LT(q.GetPixel(50, 23).r, q.GetPixel(50, 50).r);  // darker under the top edge
  EXPECT_EQ(q.GetPixel(5, 5).a, 0);                       // nothing outside the shape
}

TEST(Painter, TexturesBleedColourIntoTransparentPixels) {
  Painter p(10, 10);
  Path half;
  half.Rectangle(0, 0, 5, 10);
  p.Fill(half, Color(0.2f, 0.6f, 1, 1));
  TexturePtr t = p.ToTexture();
  // The transparent neighbour of the edge carries the edge colour, so filtering adds no dark fringe.
  Color32 next = t->GetPixel(5, 5);
  EXPECT_EQ(next.a, 0);
  EXPECT_LE(next.MaxDifference({51, 153, 255, 0}), 1);
  SpritePtr s = p.ToSprite({0.5f, 0}, 50, {1, 2, 3, 4});
  EXPECT_EQ(s->WorldSize(), (Vec2{0.2f, 0.2f}));
  EXPECT_TRUE(s->IsSliced());
}
