/*
 * Runs the rich text parser over fixed strings and compares what comes out: the coloured runs of a
 * tagged string, the bare text once its tags are gone, and the colour spellings that are read or
 * refused.
 */
#include "engine/ui/rich_text.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(RichText, ColourTagsSplitTheText) {
  const Color base = Color::White();
  struct Case {
    const char* text;
    std::vector<TextRun> want;
  };
  // A closing tag returns to the colour around it, so the nested case ends in red again. A colour
  // that cannot be read leaves both its tags in the text.
  const Case cases[] = {
      {"plain", {{"plain", base}}},
      {"a <color=#FF0000>red</color> b", {{"a ", base}, {"red", {1, 0, 0, 1}}, {" b", base}}},
      {"<color=#00FF0080>half</color>", {{"half", {0, 1, 0, 128 / 255.0f}}}},
      {"<color=green>go</color>", {{"go", {0, 128 / 255.0f, 0, 1}}}},
      {"<color=red>r<color=#0000FF>b</color>r</color>", {{"r", {1, 0, 0, 1}}, {"b", {0, 0, 1, 1}}, {"r", {1, 0, 0, 1}}}},
      {"<color=nope>x</color>", {{"<color=nope>x</color>", base}}},
      {"keep </color> when nothing is open", {{"keep </color> when nothing is open", base}}},
      {"<b>bold</b> stays", {{"<b>bold</b> stays", base}}},
      {"unclosed <color=#00FFFF>rest", {{"unclosed ", base}, {"rest", {0, 1, 1, 1}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(RichText::Parse(c.text, base), c.want) << c.text;
}

TEST(RichText, StripAndColourNames) {
  EXPECT_EQ(RichText::Strip("Get <color=#FFD700>100</color> coins"), "Get 100 coins");
  Color c;
  EXPECT_TRUE(RichText::ParseColor("#abc", c));
  // Each short digit is doubled: a becomes aa, 170 of 255.
  EXPECT_EQ(c, (Color{0xaa / 255.0f, 0xbb / 255.0f, 0xcc / 255.0f, 1}));
  EXPECT_TRUE(RichText::ParseColor("White", c));
  EXPECT_EQ(c, Color::White());
  EXPECT_FALSE(RichText::ParseColor("#12345", c));
}
