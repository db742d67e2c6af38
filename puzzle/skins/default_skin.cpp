/*
 * Draws the pictures of a plank skin and wraps them in the object templates the board is built
 * from. DrawArt makes the pictures and WithTemplates adds the templates; previews stop after the
 * first step. The Prepare functions queue the drawing on a worker thread, and PlankSkinByStyle and
 * PlankSkinArt later claim that result, or draw on the spot if there is none, and cache it by
 * style id. The cache and its worker belong to the current Runtime. Templates are built in the
 * claiming call, not on the worker, since a drawing may touch no runtime state.
 */
#include "puzzle/skins/default_skin.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/physics/sphere_collider3d.h"
#include "engine/render/sprite_renderer.h"
#include "puzzle/board/base_behavior.h"
#include "puzzle/board/base_hole_behavior.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/plank_hole_behavior.h"
#include "puzzle/board/screw_behavior.h"
#include "puzzle/board/screw_joint_behavior.h"
#include "puzzle/level/board_geometry.h"
#include "puzzle/level/plank_shapes.h"
#include "puzzle/skins/art_worker.h"
#include "puzzle/skins/skin_art.h"
#include "puzzle/skins/sorting_orders.h"

using namespace engine;

namespace {

// The raised pose shared by the screw clips: Unscrew ends in it, and Screw In and Unscrew PU start
// from it. Changing a value here keeps the three joined without a jump.
constexpr float kLiftHeight = 0.55f;
constexpr float kLiftScale = 1.38f;
constexpr float kUnscrewTurn = 220;

ObjectTemplateRef PlankTemplate(PlankType type, SpritePtr sprite) {
  return MakeTemplate(std::string("Plank ") + std::string(PlankTypeName(type)), [type, sprite](GameObject& g) {
    g.SetLayer(kLayerPlank);
    auto* sr = g.AddComponent<SpriteRenderer>();
    sr->SetSprite(sprite);
    auto* rb = g.AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Dynamic);
    rb->SetUseAutoMass(true);
    rb->SetLinearDamping(0.2f);
    rb->SetAngularDamping(2.0f);
    auto* plank = g.AddComponent<PlankBehavior>();
    plank->spriteRenderer = sr;
    plank->colliderType = PlankColliderType::Primitive;
    plank->plankSpriteType = SpriteTypeOf(type);
    const PlankShape& shape = ShapeOf(type);
    // One collider per convex piece: pieces of a shape touch and overlap, which a single polygon
    // collider (whose paths may not cross) would refuse.
    for (const ConvexPiece& piece : shape.pieces) {
      Collider2D* collider;
      if (piece.radius > 0) {
        auto* circle = g.AddComponent<CircleCollider2D>();
        circle->SetRadius(piece.radius);
        circle->SetOffset(piece.centre);
        collider = circle;
      } else {
        auto* poly = g.AddComponent<PolygonCollider2D>();
        poly->SetPath(0, piece.points);
        collider = poly;
      }
      collider->SetFriction(0.3f);
      plank->colliders.push_back(collider);
    }
  });
}

ObjectTemplateRef PlankHoleTemplate(SpritePtr rim) {
  return MakeTemplate("Plank Hole", [rim](GameObject& g) {
    g.SetLayer(kLayerPlankHole);
    auto* sr = g.AddComponent<SpriteRenderer>();
    sr->SetSprite(rim);
    auto* collider = g.AddComponent<CircleCollider2D>();
    collider->SetRadius(kPlankHoleColliderRadius);
    // A trigger reports overlaps without pushing, so the hole can sit inside its plank's solid
    // colliders.
    collider->SetIsTrigger(true);
    g.AddComponent<ScrewJointBehavior>();
    g.AddComponent<PlankHoleBehavior>()->outlineSprite = sr;
  });
}

ObjectTemplateRef BaseHoleTemplate(SpritePtr art) {
  return MakeTemplate("Base Hole", [art](GameObject& g) {
    g.SetLayer(kLayerBaseHole);
    auto* sr = g.AddComponent<SpriteRenderer>();
    sr->SetSprite(art);
    sr->SetSortingOrder(sorting::kBaseHole);
    auto* collider = g.AddComponent<CircleCollider2D>();
    collider->SetRadius(kBaseHoleColliderRadius);
    collider->SetIsTrigger(true);
    g.AddComponent<BaseHoleBehavior>();
  });
}

// Lift and turn of the screw's look: "Unscrew" lifts it out, "Screw In" drives it home, "Unscrew PU"
// spins it out of the board and raises the end event.
AnimatorControllerRef ScrewAnimator(Transform* lift, Transform* head, SpriteRenderer* headSprite) {
  auto clip = [](std::string name, float length, std::function<void(float)> sample) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    c->sample = std::move(sample);
    return c;
  };
  // Every clip poses the screw through this one function and sets all four values, so no clip
  // inherits a leftover height, turn or alpha from the one before. The captured pointers are raw
  // and belong to one screw: each screw needs its own controller, which must not be sampled once
  // those objects are gone.
  auto setLift = [lift, head, headSprite](float height, float scale, float turn, float alpha) {
    lift->SetLocalPosition({0, height, 0});
    lift->SetLocalScale({scale, scale, 1});
    head->SetLocalRotation(Quat::AngleZ(turn));
    headSprite->SetColor(Color(1, 1, 1, alpha));
  };
  auto controller = std::make_shared<AnimatorController>();
  auto idle = clip("Idle", 1, [setLift](float) { setLift(0, 1, 0, 1); });
  idle->loop = true;
  auto up = clip("Unscrew", 0.22f, [setLift](float t) {
    // BackOut runs past 1 before it settles, so the screw briefly rises above 0.55 and grows
    // beyond 1.38. The turn uses QuadOut instead, which never overshoots, so the head does not
    // twist back.
    float k = Ease::Evaluate(Ease::Type::BackOut, t / 0.22f);
    setLift(kLiftHeight * k, 1 + (kLiftScale - 1) * k, kUnscrewTurn * Ease::Evaluate(Ease::Type::QuadOut, t / 0.22f), 1);
  });
  auto down = clip("Screw In", 0.18f, [setLift](float t) {
    float k = Ease::Evaluate(Ease::Type::QuadIn, t / 0.18f);
    // A brief squeeze as the screw lands, over the last 0.04 of the clip. The half sine wave is 0
    // at t = 0.14, peaks at t = 0.16 where the factor is 0.95, and is back to 0 at t = 0.18, so
    // the clip still ends at scale 1.
    float squash = t > 0.14f ? 1 - 0.05f * std::sin((t - 0.14f) / 0.04f * kPi) : 1;
    setLift(kLiftHeight * (1 - k), (1 + (kLiftScale - 1) * (1 - k)) * squash, kUnscrewTurn * (1 - k), 1);
  });
  auto removal = clip("Unscrew PU", 0.5f, [setLift](float t) {
    float k = t / 0.5f;
    // Starts at the raised pose (height 0.55, scale 1.38, turn 220) and ends at height 1.15, scale
    // 1.68 and turn 1120 with alpha 0.
    setLift(kLiftHeight + 0.6f * Ease::Evaluate(Ease::Type::QuadIn, k), kLiftScale + 0.3f * k,
            kUnscrewTurn + 900 * Ease::Evaluate(Ease::Type::QuadIn, k), 1 - Ease::Evaluate(Ease::Type::QuadIn, k));
  });
  auto mutableRemoval = std::const_pointer_cast<AnimationClip>(removal);
  // The event sits at the clip's full length, when the head has faded out completely. Keep its
  // time in step with the length above.
  mutableRemoval->events = {{0.5f, "OnUnscrewPUAnimEnded"}};
  // Screw In ends at height 0, scale 1, turn 0 and alpha 1, exactly the Idle pose, so going on to
  // Idle shows no jump. States, transitions, triggers and multipliers are linked by plain strings,
  // so a renamed one must be changed in every list below.
  controller->states = {
      {"Idle", idle},
      {"Unscrew", up, 1, "Unscrew Speed Multiplier"},
      {"Screw In", down, 1, "Screw In Speed Multiplier", "Idle"},
      {"Unscrew PU", removal, 1, "Unscrew PU Speed Multiplier"},
  };
  controller->transitions = {{"", "Unscrew", "Unscrew"}, {"", "Screw In", "Screw In"}, {"", "Unscrew PU", "Unscrew PU"}};
  controller->defaultState = "Idle";
  controller->triggers = {"Unscrew", "Unscrew PU", "Screw In"};
  controller->floats = {"Unscrew Speed Multiplier", "Unscrew PU Speed Multiplier", "Screw In Speed Multiplier"};
  return controller;
}

ObjectTemplateRef ScrewTemplate(SpritePtr headArt, SpritePtr shadowArt) {
  return MakeTemplate("Screw", [headArt, shadowArt](GameObject& g) {
    g.SetLayer(kLayerScrew);
    // Solid: planks of every layer bump into it, except those it pins (they ignore it while pinned).
    auto* collider = g.AddComponent<CircleCollider2D>();
    collider->SetRadius(kScrewColliderRadius);
    // Picking has its own shape, so the touch area can be tuned without changing how planks bump
    // into the screw.
    auto* picker = g.AddComponent<SphereCollider3D>();
    picker->SetRadius(0.38f);
    // Shadow and Lift are siblings under Visuals: the animation moves and scales Lift and turns
    // Head inside it, while the shadow stays on the board. That gap is what makes the screw look
    // raised.
    GameObject* visuals = GameObject::Create("Visuals", &g);
    GameObject* shadow = GameObject::Create("Shadow", visuals);
    shadow->transform().SetLocalPosition({0.03f, -0.05f, 0});
    auto* shadowSprite = shadow->AddComponent<SpriteRenderer>();
    shadowSprite->SetSprite(shadowArt);
    shadowSprite->SetSortingOrder(sorting::kScrewShadow);
    GameObject* lift = GameObject::Create("Lift", visuals);
    GameObject* head = GameObject::Create("Head", lift);
    auto* headSprite = head->AddComponent<SpriteRenderer>();
    headSprite->SetSprite(headArt);
    headSprite->SetSortingOrder(sorting::kScrewHead);
    auto* animator = visuals->AddComponent<Animator>();
    // The animator takes pointers to Lift, Head and the head's sprite, so all three must exist
    // before this call.
    animator->SetController(ScrewAnimator(&lift->transform(), &head->transform(), headSprite));
    visuals->AddComponent<ScrewAnimCallbackHandler>();
    auto* screw = g.AddComponent<ScrewBehavior>();
    screw->screwCollider = collider;
    screw->pickCollider = picker;
    screw->shadowSpriteRenderer = shadowSprite;
    screw->visuals = &visuals->transform();
    screw->animator = animator;
  });
}

ObjectTemplateRef BoardTemplate(SpritePtr background, SpritePtr panel) {
  return MakeTemplate("Base Board", [background, panel](GameObject& g) {
    g.SetLayer(kLayerBoard);
    GameObject* bg = GameObject::Create("Background", &g);
    auto* bgSprite = bg->AddComponent<SpriteRenderer>();
    bgSprite->SetSprite(background);
    bgSprite->SetSortingOrder(sorting::kBackground);
    bgSprite->SetCoverView(true);
    auto* sr = g.AddComponent<SpriteRenderer>();
    sr->SetSprite(panel);
    sr->SetSortingOrder(sorting::kBoard);
    auto* box = g.AddComponent<BoxCollider2D>();
    // Adding 0.4 to the whole size gives 0.2 more on each side.
    box->SetSize(kBoardMax - kBoardMin + Vec2{0.4f, 0.4f});
    box->SetIsTrigger(true);
    g.AddComponent<BaseBehavior>();
  });
}


// The pictures of a skin without its templates: plank sprites (every kind on every pattern layer, or
// only the listed kind and layer pairs), and the hole, screw and board art (the board at boardSize).
// Null when stop is raised before it is done.
std::shared_ptr<PlanksSkinData> DrawArt(const PlankArtStyle& style, const std::vector<PlankSpriteUse>& only,
                                        Vec2 boardSize, const std::atomic<bool>* stop = nullptr) {
  auto skin = std::make_shared<PlanksSkinData>();
  // Sprites are indexed by the enum's number, so this relies on PlankC being the last and highest
  // value (20, giving 21 slots). A kind added after it must take its place here.
  const size_t kinds = static_cast<size_t>(ePlankSpriteType::PlankC) + 1;
  bool patterned = style.finish == PlankFinish::Pattern;
  // An empty list means everything, not nothing. Layers wrap around the pattern count, so a use on
  // layer kLayerPatternCount + 2 asks for pattern layer 2; without patterns the layer is ignored
  // and only the kind counts.
  auto wanted = [&](ePlankSpriteType k, int layer) {
    if (only.empty()) return true;
    for (const PlankSpriteUse& u : only)
      if (u.kind == k && (!patterned || u.layer % kLayerPatternCount == layer)) return true;
    return false;
  };
  // Each plank's body is drawn once for all the layers that show it; only the patterns differ.
  const int layers = patterned ? kLayerPatternCount : 1;
  std::vector<std::vector<SpritePtr>> rows(static_cast<size_t>(layers), std::vector<SpritePtr>(kinds));
  for (PlankType t : AllPlankTypes()) {
    ePlankSpriteType kind = SpriteTypeOf(t);
    // The two lists run in parallel: drawn[i] below is the body with patterns[i] and goes to row
    // shown[i].
    std::vector<int> shown;
    std::vector<LayerPattern> patterns;
    for (int layer = 0; layer < layers; ++layer)
      if (wanted(kind, layer)) {
        shown.push_back(layer);
        patterns.push_back(patterned ? static_cast<LayerPattern>(layer) : LayerPattern::None);
      }
    if (shown.empty()) continue;
    // Checked once per plank type, so a raised stop takes effect only after the current plank is
    // drawn, and not at all once this loop is over. Callers that pass no stop always get a
    // finished skin.
    if (stop && stop->load()) return nullptr;
    std::vector<SpritePtr> drawn = skin_art::PlankSprites(ShapeOf(t), style, patterns);
    for (size_t i = 0; i < shown.size(); ++i) rows[static_cast<size_t>(shown[i])][static_cast<size_t>(kind)] = drawn[i];
  }
  // The blank kind shows a plain short plank.
  for (auto& row : rows)
    row[static_cast<size_t>(ePlankSpriteType::EmptyPlank)] = row[static_cast<size_t>(ePlankSpriteType::PlankS)];
  // Copied before the rows are moved away below; the other order would read an emptied vector.
  // Slots of kinds that were not wanted keep a default SpritePtr, and so does EmptyPlank when
  // PlankS was not drawn.
  skin->plankSprites = rows[0];
  if (patterned) skin->layerPlankSprites = std::move(rows);
  auto& art = skin->art;
  art.plankHoleRim = skin_art::PlankHoleRim(style);
  art.baseHole = skin_art::BaseHole(style);
  art.screwHead = skin_art::ScrewHead(style);
  art.screwShadow = skin_art::ScrewShadow();
  art.board = skin_art::BoardPanel(boardSize, style);
  art.background = skin_art::Background(style);
  skin->layerColors = style.layerColors;
  return skin;
}


// Whole skins and previews are kept apart because a preview has no templates and may hold only
// some of the plank kinds, so it cannot stand in for a skin.
struct PlankSkinCache {
  std::map<std::string, PlanksSkinDataRef> skins;
  std::map<std::string, PlanksSkinDataRef> previews;
  // Last, so that it stops before the rest goes.
  ArtWorker<std::shared_ptr<PlanksSkinData>> worker;
};

// One worker serves both caches, so the prefix keeps "skin:default" and "preview:default" as
// separate jobs; with the bare style id the second would be taken for a duplicate of the first.
std::string SkinKey(const std::string& styleId) { return "skin:" + styleId; }
std::string PreviewKey(const std::string& styleId) { return "preview:" + styleId; }
Vec2 FullBoardSize() { return kBoardMax - kBoardMin + Vec2{0.5f, 0.5f}; }

// The templates around a whole skin's art.
PlanksSkinDataRef WithTemplates(std::shared_ptr<PlanksSkinData> skin) {
  // Needs art drawn with an empty use list, since it reads a sprite for every plank type. It fills
  // the given skin in place, so running it twice on the same one would list each plank twice.
  for (PlankType t : AllPlankTypes())
    skin->planks.push_back({t, PlankTemplate(t, skin->plankSprites[static_cast<size_t>(SpriteTypeOf(t))]), false, 1});
  const auto& art = skin->art;
  skin->plankHoleTemplate = PlankHoleTemplate(art.plankHoleRim);
  skin->baseHoleTemplate = BaseHoleTemplate(art.baseHole);
  skin->screwTemplate = ScrewTemplate(art.screwHead, art.screwShadow);
  skin->backTemplate = BoardTemplate(art.background, art.board);
  return skin;
}
}  // namespace

// Goes past both the cache and the worker, so each call draws a new skin. No stop is passed, so
// DrawArt cannot return null here.
PlanksSkinDataRef BuildPlankSkin(const PlankArtStyle& style) { return WithTemplates(DrawArt(style, {}, FullBoardSize())); }

// Previews are kept by style id alone: uses and boardSize matter only when this call has to draw.
// An unknown style gives null and leaves no cache entry.
PlanksSkinDataRef PlankSkinArt(const std::string& styleId, const std::vector<PlankSpriteUse>& uses, Vec2 boardSize) {
  auto& cache = Runtime::Current().Static<PlankSkinCache>();
  if (auto it = cache.previews.find(styleId); it != cache.previews.end()) return it->second;
  const PlankArtStyle* style = FindPlankArtStyle(styleId);
  if (!style) return nullptr;
  // Two ways to come back without art: nullopt when the style was never queued, and a null pointer
  // when the drawing gave up on stop. Both are tested below and lead to drawing it here.
  std::optional<std::shared_ptr<PlanksSkinData>> drawn = cache.worker.Take(PreviewKey(styleId));
  return cache.previews[styleId] = drawn && *drawn ? *drawn : DrawArt(*style, uses, boardSize);
}

PlanksSkinDataRef DrawPlankSkinArt(const std::string& styleId, const std::vector<PlankSpriteUse>& uses, Vec2 boardSize,
                                   const std::atomic<bool>* stop) {
  // The result is not cached, so the caller alone holds it. Null means an unknown style or a
  // drawing that was stopped.
  const PlankArtStyle* style = FindPlankArtStyle(styleId);
  return style ? DrawArt(*style, uses, boardSize, stop) : nullptr;
}

void PreparePlankSkinArt(const std::string& styleId, const std::vector<PlankSpriteUse>& uses, Vec2 boardSize) {
  auto& cache = Runtime::Current().Static<PlankSkinCache>();
  const PlankArtStyle* style = FindPlankArtStyle(styleId);
  // The worker forgets a key once its art is taken, so it cannot tell that a preview is already
  // cached. Without this check such a style would be drawn again and the result left unclaimed.
  if (!style || cache.previews.count(styleId)) return;
  // The job runs later on another thread, so uses and boardSize are captured as copies. The style
  // is captured as a pointer and must stay valid until the job is done.
  cache.worker.Queue(PreviewKey(styleId), [style, uses, boardSize](const std::atomic<bool>& stop) {
    return DrawArt(*style, uses, boardSize, &stop);
  });
}

void PreparePlankSkin(const std::string& styleId) {
  auto& cache = Runtime::Current().Static<PlankSkinCache>();
  const PlankArtStyle* style = FindPlankArtStyle(styleId);
  if (!style || cache.skins.count(styleId)) return;
  // Only the pictures are made ahead of time; PlankSkinByStyle adds the templates when it claims
  // them.
  cache.worker.Queue(SkinKey(styleId), [style](const std::atomic<bool>& stop) {
    return DrawArt(*style, {}, FullBoardSize(), &stop);
  });
}

Color LayerColor(int layer) {
  const auto& palette = FindPlankArtStyle("default")->layerColors;
  // The double modulo keeps negative layers in range: -1 % 8 is -1 in C++, plus 8 is 7, so layer
  // -1 gets colour 7, and layer 9 gets colour 1. The palette must hold at least 8 colours.
  return palette[static_cast<size_t>(((layer % 8) + 8) % 8)];
}

PlanksSkinDataRef PlankSkinByStyle(const std::string& styleId) {
  auto& cache = Runtime::Current().Static<PlankSkinCache>();
  auto it = cache.skins.find(styleId);
  if (it != cache.skins.end()) return it->second;
  const PlankArtStyle* style = FindPlankArtStyle(styleId);
  if (!style) return nullptr;
  // If the worker is drawing this skin now, the call blocks until it is done; if the job is still
  // waiting in the queue, it is drawn on this thread.
  std::optional<std::shared_ptr<PlanksSkinData>> drawn = cache.worker.Take(SkinKey(styleId));
  return cache.skins[styleId] = WithTemplates(drawn && *drawn ? *drawn : DrawArt(*style, {}, FullBoardSize()));
}

PlanksSkinDataRef DefaultPlankSkin() { return PlankSkinByStyle("default"); }

// Lets go of whole skins only; previews stay cached. The default skin is kept whether listed or
// not, and a dropped style is simply built again when next asked for.
void ForgetPlankSkinsExcept(const std::vector<std::string>& keepStyles) {
  auto& cache = Runtime::Current().Static<PlankSkinCache>();
  auto kept = [&](const std::string& id) {
    return id == "default" || std::find(keepStyles.begin(), keepStyles.end(), id) != keepStyles.end();
  };
  for (const auto& style : PlankArtStyles()) {
    if (kept(style.id)) continue;
    cache.skins.erase(style.id);
    // Art that was prepared but never claimed lives in the worker, not in cache.skins, so it has
    // to be dropped separately.
    cache.worker.Forget(SkinKey(style.id));
  }
}
