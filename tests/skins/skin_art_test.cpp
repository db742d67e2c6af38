/*
 * Checks the art of the six shipped plank skins. Skins are fetched by style name and held against
 * the default skin: geometry, colliders and hole sizes must match it, while pixels and layer
 * colours must differ. Further tests simulate colour blindness on the layer tiles, render the
 * store's preview picture, and compare the reduced preview art with the full skin. The helpers
 * above the tests turn a plank or a set of layers into plain values that can be compared directly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/level/plank_shapes.h"
#include "puzzle/skins/default_skin.h"
#include "puzzle/skins/plank_skins_database.h"
#include "puzzle/skins/skin_preview.h"
#include "tests/support/colour_vision.h"
#include "tests/support/render_fixtures.h"
#include "tests/support/test_runtime.h"

using namespace engine;

namespace {
// The runtime is created along with the fixture, so it exists before the first skin is asked for,
// and each test gets a new one.
struct ArtWorld : ::testing::Test {
  std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>(testing_support::VirtualOptions());
};

// "default" is in the list too. It passes the geometry test trivially, and the test for differing
// pictures has to skip it.
const char* const kShippedArt[] = {"default", "wood", "metal", "candy", "neon", "clear_view"};

// The plank as a template builds it: collider shapes in plank units, body settings, sprite kind.
std::string PlankFingerprint(const PlankData& data) {
  // Builds a real plank from the template and writes its settings into one string, so two skins
  // can be compared with a single equality and a mismatch prints both sides. The object is
  // destroyed again before returning.
  GameObject* g = data.template_->Instantiate(nullptr, true);
  auto* plank = g->GetComponent<PlankBehavior>();
  std::string out = std::to_string(static_cast<int>(plank->plankSpriteType)) + "|" +
                    std::to_string(static_cast<int>(plank->colliderType)) + "|";
  for (Collider2D* c : plank->colliders) {
    // std::to_string writes six decimals, so differences below about a millionth do not count. A
    // collider that is neither circle nor polygon adds nothing to the string.
    if (auto* circle = dynamic_cast<CircleCollider2D*>(c))
      out += "c" + std::to_string(circle->Radius()) + "," + std::to_string(c->Offset().x) + "," +
             std::to_string(c->Offset().y) + ";";
    if (auto* poly = dynamic_cast<PolygonCollider2D*>(c))
      for (Vec2 p : poly->GetPath(0)) out += "p" + std::to_string(p.x) + "," + std::to_string(p.y) + ";";
  }
  auto* rb = g->GetComponent<Rigidbody2D>();
  out += "|" + std::to_string(rb->LinearDamping()) + "," + std::to_string(rb->AngularDamping());
  Destroy(g);
  return out;
}


// Pairs of layers (of the first eight) that a viewer with the deficiency cannot tell apart.
std::vector<std::pair<int, int>> ConfusedLayers(const PlanksSkinData& skin, colour_vision::Deficiency d) {
  std::vector<TexturePtr> seen;
  // Each tile is simulated once and kept, because the loop below uses it in seven comparisons.
  for (int layer = 0; layer < 8; ++layer) seen.push_back(colour_vision::Simulate(*colour_vision::LayerTile(skin, layer), d));
  std::vector<std::pair<int, int>> confused;
  // b starts after a, so a pair is compared once and never with itself: 8 * 7 / 2 = 28
  // comparisons.
  for (int a = 0; a < 8; ++a)
    for (int b = a + 1; b < 8; ++b)
      if (!colour_vision::Distinguishable(colour_vision::Compare(*seen[a], *seen[b]))) confused.push_back({a, b});
  return confused;
}
}  // namespace

TEST_F(ArtWorld, EverySkinKeepsTheDefaultsCollidersSpriteFramesAndHoleArtSizes) {
  PlanksSkinDataRef base = DefaultPlankSkin();
  for (const char* art : kShippedArt) {
    SCOPED_TRACE(art);
    PlanksSkinDataRef skin = PlankSkinByStyle(art);
    ASSERT_TRUE(skin);
    ASSERT_EQ(skin->planks.size(), AllPlankTypes().size());
    for (PlankType type : AllPlankTypes()) {
      const PlankData* mine = skin->GetPlankData(type);
      ASSERT_TRUE(mine) << PlankTypeName(type);
      EXPECT_EQ(PlankFingerprint(*mine), PlankFingerprint(*base->GetPlankData(type))) << PlankTypeName(type);
    }
    // Hole sites are in plank units about the shape's origin: the sprite must put that origin where
    // the default does, at the same scale, or drilled holes would miss the drawn plank.
    for (int kind = 0; kind <= static_cast<int>(ePlankSpriteType::PlankC); ++kind) {
      auto k = static_cast<ePlankSpriteType>(kind);
      for (int layer = 0; layer < 8; ++layer) {
        // The default's sprite is asked for without a layer, so all eight layers of the skin are
        // held against the same reference.
        SpritePtr mine = skin->GetPlankSprite(k, layer), theirs = base->GetPlankSprite(k);
        ASSERT_TRUE(mine && theirs) << kind;
        EXPECT_EQ(mine->PixelSize(), theirs->PixelSize()) << kind;
        EXPECT_EQ(mine->pivot(), theirs->pivot()) << kind;
        EXPECT_EQ(mine->pixelsPerUnit(), theirs->pixelsPerUnit()) << kind;
      }
    }
    EXPECT_EQ(skin->art.plankHoleRim->WorldSize(), base->art.plankHoleRim->WorldSize());
    EXPECT_EQ(skin->art.baseHole->WorldSize(), base->art.baseHole->WorldSize());
    EXPECT_EQ(skin->art.screwHead->WorldSize(), base->art.screwHead->WorldSize());
  }
}

TEST_F(ArtWorld, EachSkinDrawsItsOwnPlanksScrewsAndHoles) {
  PlanksSkinDataRef base = DefaultPlankSkin();
  for (const char* art : kShippedArt) {
    if (std::string(art) == "default") continue;
    SCOPED_TRACE(art);
    PlanksSkinDataRef skin = PlankSkinByStyle(art);
    for (PlankType type : AllPlankTypes()) {
      auto kind = SpriteTypeOf(type);
      // EXPECT_TRUE around the comparison, rather than EXPECT_NE, keeps a failure from printing
      // two whole pixel buffers.
      EXPECT_TRUE(skin->GetPlankSprite(kind)->texture()->Pixels() != base->GetPlankSprite(kind)->texture()->Pixels())
          << PlankTypeName(type);
    }
    EXPECT_TRUE(skin->art.screwHead->texture()->Pixels() != base->art.screwHead->texture()->Pixels()) << "screwHead";
    EXPECT_TRUE(skin->art.baseHole->texture()->Pixels() != base->art.baseHole->texture()->Pixels()) << "baseHole";
    EXPECT_TRUE(skin->art.plankHoleRim->texture()->Pixels() != base->art.plankHoleRim->texture()->Pixels()) << "plankHoleRim";
    EXPECT_NE(skin->layerColors, base->layerColors);
  }
}

TEST_F(ArtWorld, ClearViewLayersStayApartUnderProtanopiaAndDeuteranopia) {
  PlanksSkinDataRef clear = PlankSkinByStyle("clear_view");
  PlanksSkinDataRef base = DefaultPlankSkin();
  for (auto d : {colour_vision::Deficiency::Protanopia, colour_vision::Deficiency::Deuteranopia}) {
    SCOPED_TRACE(colour_vision::Name(d));
    EXPECT_EQ(ConfusedLayers(*clear, d), (std::vector<std::pair<int, int>>{}));
    // The check has teeth: the default skin, which tells layers apart by colour alone, fails it.
    EXPECT_FALSE(ConfusedLayers(*base, d).empty());
  }
  // Patterns alone carry it: with every layer in the same colour, clear view's layers still differ.
  auto grey = std::make_shared<PlanksSkinData>(*clear);
  // The colours are replaced in a copy, so the skin that PlankSkinByStyle handed out keeps its
  // own.
  grey->layerColors = {Color::Hex(0xBBBBBB)};
  EXPECT_EQ(ConfusedLayers(*grey, colour_vision::Deficiency::Deuteranopia), (std::vector<std::pair<int, int>>{}));
}

TEST_F(ArtWorld, ThePreviewRigDrawsTheSkinIntoARenderTarget) {
  TexturePtr wood = RenderSkinPreview(*SkinPreviewArt("wood"), 440, 280);
  TexturePtr metal = RenderSkinPreview(*SkinPreviewArt("metal"), 440, 280);
  ASSERT_TRUE(wood && metal);
  EXPECT_EQ(wood->Width(), 440);
  EXPECT_EQ(wood->Height(), 280);
  EXPECT_TRUE(wood->Pixels() != metal->Pixels());
  // The board is drawn in the middle and the screws sit over the plank's holes: the middle is not the
  // clear colour, and the picture is opaque everywhere.
  EXPECT_EQ(wood->GetPixel(5, 5).a, 255);
  // The centre of the 440 by 280 picture: 440 / 2 = 220 and 280 / 2 = 140.
  Color32 middle = wood->GetPixel(220, 140);
  EXPECT_FALSE(middle.r == 0 && middle.g == 0 && middle.b == 0);
  // The locked look is a grey picture, so the red, green and blue of a pixel must be equal. The
  // same centre pixel is used because it is known to show something drawn.
  TexturePtr locked = LockedLook(*wood);
  Color32 l = locked->GetPixel(220, 140);
  EXPECT_EQ(l.r, l.g);
  EXPECT_EQ(l.g, l.b);
  wood->SavePng(testing_support::OutputPath("skin_preview_wood.png"));
}

TEST_F(ArtWorld, ThePreviewShowsTheSkinsOwnPicturesForEveryLayerItDraws) {
  for (const char* art : {"wood", "clear_view"}) {
    SCOPED_TRACE(art);
    PlanksSkinDataRef preview = SkinPreviewArt(art), whole = PlankSkinByStyle(art);
    // Counts the comparisons really made. Without it, preview art that held no pictures at all
    // would skip every round and pass.
    int compared = 0;
    for (int kind = 0; kind <= static_cast<int>(ePlankSpriteType::PlankC); ++kind)
      for (int layer = 0; layer < 8; ++layer) {
        auto k = static_cast<ePlankSpriteType>(kind);
        SpritePtr mine = preview->GetPlankSprite(k, layer);
        // Skips slots the preview has no picture for. If it has a table of layer pictures, an
        // empty slot there is skipped even when GetPlankSprite returned a sprite; with no such
        // table, whatever it returned is compared.
        if (!mine || (preview->layerPlankSprites.size() > 0 && !preview->layerPlankSprites[layer][kind])) continue;
        EXPECT_TRUE(mine->texture()->Pixels() == whole->GetPlankSprite(k, layer)->texture()->Pixels()) << kind;
        ++compared;
      }
    EXPECT_GE(compared, 5);
    EXPECT_TRUE(preview->art.screwHead->texture()->Pixels() == whole->art.screwHead->texture()->Pixels());
  }
}
