/*
 * Takes a reusable plank through its life on the board. Init comes first, since SetHoles and
 * SetPlankSprite read the scale, stretch and layer it sets. In play the count of engaged holes
 * decides the body type and whether a removed screw starts a swing. Removal goes through Disable,
 * with a delay, or DestroyPlank, at once, and both end in Discard. The pending removal and swing
 * are kept as tween cases, which Init and Discard kill so that they cannot reach the plank's next
 * use.
 */
#include "puzzle/board/plank_behavior.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "framework/audio/audio_controller.h"
#include "puzzle/board/board_feedback.h"
#include "puzzle/board/plank_hole_behavior.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/level/plank_shapes.h"
#include "puzzle/skins/skin_art.h"
#include "puzzle/skins/skins_manager.h"
#include "screens/particles/particles_controller.h"

using namespace engine;

namespace {
constexpr float kSwingTorque = 100;
constexpr float kRemovalDelay = 0.3f;
// Where the confetti of a removed plank points: above the board's centre.
constexpr Vec2 kConfettiTarget{0, 10};
constexpr const char* kDiscardEffect = "Confetti";
// A confetti burst lives about 2.5 s; more planks than this rarely fall within one, and past it a
// stage pays for instances it never shows.
constexpr int kMaxPrewarmedConfetti = 24;
// Sounds other than the planks' own that may play at once (screws, buttons).
constexpr int kSourcesBesidePlanks = 4;
}  // namespace

void PlankBehavior::Awake() {
  if (!spriteRenderer) spriteRenderer = GetComponent<engine::SpriteRenderer>();
  // A plank wakes inert: it neither collides nor moves until EnableColliders and StartSimulation
  // are called.
  DisableColliders();
  StopSimulation();
}

// Looked up on first use and then kept; callers still test for null, as a plank may have no body.
Rigidbody2D* PlankBehavior::Rigidbody() {
  if (!rb) rb = GetComponent<Rigidbody2D>();
  return rb;
}

// A polygon plank has its single collider, a primitive one its list; empty slots are skipped, so
// callbacks never get null.
void PlankBehavior::ForEachCollider(const std::function<void(Collider2D*)>& fn) const {
  if (colliderType == PlankColliderType::Polygon) {
    if (polygonCollider) fn(polygonCollider);
    return;
  }
  for (Collider2D* c : colliders)
    if (c) fn(c);
}

void PlankBehavior::ZeroMotion() {
  if (Rigidbody2D* body = Rigidbody()) body->ResetMotion();
}

void PlankBehavior::DisableColliders() {
  ForEachCollider([](Collider2D* c) { c->SetEnabled(false); });
  ZeroMotion();
}

void PlankBehavior::EnableColliders() {
  ForEachCollider([](Collider2D* c) { c->SetEnabled(true); });
}

void PlankBehavior::StartSimulation() {
  if (Rigidbody2D* body = Rigidbody()) body->SetSimulated(true);
}

void PlankBehavior::StopSimulation() {
  if (Rigidbody2D* body = Rigidbody()) body->SetSimulated(false);
}

void PlankBehavior::Init(const PlankLevelData& d, int id) {
  data = d;
  hasData = true;
  Transform& t = *transform();
  // Higher layers get a lower z: layer 0 lies at -0.01, layer 3 at -0.04.
  t.SetPosition({d.position.x, d.position.y, -0.01f * (d.plankLayer + 1)});
  t.SetLocalEulerAngles(d.rotation);
  stretch = {1, 1};
  Vec3 scale = d.scale;
  if (StretchedStrokes(ShapeOf(d.plankType), {d.scale.x, d.scale.y})) {
    // A scale of (3, 1.5) gives across 1.5, a stretch of (2, 1) and a transform scale of 1.5 both
    // ways.
    float across = std::min(d.scale.x, d.scale.y);
    stretch = {d.scale.x / across, d.scale.y / across};
    scale = {across, across, d.scale.z};
  }
  t.SetLocalScale(scale);
  ShapeColliders();
  if (spriteRenderer) spriteRenderer->SetSortingOrder(2 * id);
  // A removal or swing left from the last use would otherwise act on the plank's new stage.
  if (disableCase) disableCase->Kill();
  disableCase.reset();
  if (swingCase) swingCase->Kill();
  swingCase.reset();
  isBeingDisabled = false;
  ZeroMotion();
}

void PlankBehavior::ShapeColliders() {
  const bool stretched = stretch.x != 1 || stretch.y != 1;
  // Colliders that still have the template's shape need no work. After a stretched use the flag is
  // set, so an unstretched plank goes on and gets its original pieces back.
  if (!stretched && !collidersReshaped) return;
  const PlankShape& shape = ShapeOf(data.plankType);
  const std::vector<ConvexPiece> pieces = stretched ? StretchedPieces(shape, stretch) : shape.pieces;
  // The template makes one collider per piece, in order.
  if (colliderType != PlankColliderType::Primitive || pieces.size() != colliders.size()) return;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (auto* circle = dynamic_cast<CircleCollider2D*>(colliders[i])) {
      circle->SetRadius(pieces[i].radius);
      circle->SetOffset(pieces[i].centre);
    } else if (auto* polygon = dynamic_cast<PolygonCollider2D*>(colliders[i])) {
      polygon->SetPath(0, pieces[i].points);
    }
  }
  collidersReshaped = stretched;
}

void PlankBehavior::SetHoles(const std::vector<Vec3>& holePositions, SkinsManager& skins) {
  holes.clear();
  if (spriteRenderer) spriteRenderer->ClearCutouts();
  Vec3 scale = transform()->LocalScale();
  // Dividing cancels the parent's scale: x = 3 on a plank scaled by 2 becomes 1.5 locally and
  // lands at 3 again. A zero scale leaves the value as it is.
  auto div = [](float a, float b) { return b != 0 ? a / b : a; };
  for (const Vec3& p : holePositions) {
    PlankHoleBehavior* hole = skins.GetPlankHole();
    if (!hole) continue;
    hole->transform()->SetParent(transform(), false);
    // Hole positions are in unscaled plank units and the hole keeps its own size.
    hole->transform()->SetLocalPosition({div(p.x, scale.x), div(p.y, scale.y), div(-0.005f, scale.z)});
    hole->transform()->SetLocalScale({div(1, scale.x), div(1, scale.y), div(1, scale.z)});
    hole->transform()->SetLocalRotation({});
    hole->Init(this);
    holes.push_back(hole);
  }
}

void PlankBehavior::SetPlankSprite(SkinsManager& skins) {
  if (!spriteRenderer) return;
  SpritePtr sprite = skins.GetLayerPlankSprite(plankSpriteType, data.plankLayer);
  if (sprite && (stretch.x != 1 || stretch.y != 1)) {
    const PlankShape& shape = ShapeOf(data.plankType);
    // The sprite is prepared again only when the source sprite changes, so repeated calls with the
    // same skin reuse the stored one.
    if (stretchedFrom != sprite) {
      stretchedFrom = sprite;
      stretchedSprite = IsStraightBar(data.plankType) ? skin_art::LengthwiseSliced(sprite, shape) : sprite;
    }
    spriteRenderer->SetSprite(stretchedSprite);
    spriteRenderer->SetSize(skin_art::StretchedSize(*stretchedSprite, shape, stretch));
  } else {
    // Drops a size that an earlier stretched use may have left on the renderer.
    spriteRenderer->ClearSize();
    if (sprite) spriteRenderer->SetSprite(sprite);
  }
  // Each layer has its own colour, so a plank never hides under one that looks the same.
  if (skins.Data()) spriteRenderer->SetColor(skins.Data()->LayerColor(data.plankLayer));
}

int PlankBehavior::SortingOrder() const { return spriteRenderer ? spriteRenderer->SortingOrder() : 0; }

engine::Color PlankBehavior::Color() const { return spriteRenderer ? spriteRenderer->color() : engine::Color::White(); }

void PlankBehavior::IgnoreCollider(Collider2D* collider) {
  if (!collider) return;
  ForEachCollider([collider](Collider2D* own) { Physics2D::IgnoreCollision(own, collider, true); });
}

void PlankBehavior::StopIgnoringCollider(Collider2D* collider) {
  if (!collider) return;
  ForEachCollider([collider](Collider2D* own) { Physics2D::IgnoreCollision(own, collider, false); });
}

// Pairs every collider of one plank with every collider of the other: two against three makes six
// ignored pairs. CollideWithPlank undoes the same pairs.
void PlankBehavior::IgnorePlank(PlankBehavior* other) {
  other->ForEachCollider([this](Collider2D* c) { IgnoreCollider(c); });
}

void PlankBehavior::CollideWithPlank(PlankBehavior* other) {
  other->ForEachCollider([this](Collider2D* c) { StopIgnoringCollider(c); });
}

int PlankBehavior::EngagedHoles() const {
  int n = 0;
  for (auto* h : holes)
    if (h->IsActive()) ++n;
  return n;
}

void PlankBehavior::OnHoleAboutToBeSnapped(PlankHoleBehavior* hole, Vec3 desired) {
  if (Time::TimeSinceStart() < 0.1) return;
  PlankHoleBehavior* pivot = nullptr;
  int others = 0;
  for (auto* h : holes) {
    if (h == hole || !h->IsActive()) continue;
    pivot = h;
    ++others;
  }
  // With no other pin there is nothing to turn about, and with two or more the plank cannot turn.
  if (others != 1) return;
  Vec2 target = desired.xy();
  float d = Vec2::Distance(hole->Position().xy(), target);
  if (d < 0.05f) return;
  Vec3 pivotPos = pivot->Position();
  // The search starts at half a degree. Reversals take it through -0.25, 0.125, -0.0625 and
  // 0.03125 to about -0.016, which is under 0.02 and ends it; the guard bounds the loop if the
  // distance keeps shrinking or never settles.
  float step = 0.5f;
  // Turn about the pivot, halving and reversing the step whenever the hole moves away.
  for (int guard = 0; std::fabs(step) > 0.02f && guard < 4000; ++guard) {
    transform()->RotateAroundZ(pivotPos, step);
    float next = Vec2::Distance(hole->Position().xy(), target);
    if (next > d) step *= -0.5f;
    d = next;
  }
}

void PlankBehavior::ApplyPinnedBodyType() {
  if (Rigidbody2D* body = Rigidbody())
    body->SetBodyType(EngagedHoles() > 1 ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

void PlankBehavior::OnHoleUnscrewed() {
  ApplyPinnedBodyType();
  // Two screws leaving in quick succession share one push, as the later call replaces the waiting
  // one.
  if (swingCase) swingCase->Kill();
  Ref<PlankBehavior> self(this);
  swingCase = Tween::NextFrame([self] {
    PlankBehavior* p = self.get();
    // Counted again a frame later, so a plank that has been pinned again or has lost its last
    // screw gets no torque.
    if (!p || p->EngagedHoles() != 1) return;
    float sign = Runtime::Current().GameplayRandom().Range(0, 2) == 0 ? 1.0f : -1.0f;
    if (Rigidbody2D* body = p->Rigidbody()) {
      body->WakeUp();
      body->AddTorque(sign * kSwingTorque, ForceMode2D::Force);
    }
  });
}

bool PlankBehavior::DoesPointOverlapsCollider(Vec2 point) const {
  bool hit = false;
  // Once one collider contains the point, the rest are passed over without a test.
  ForEachCollider([&](Collider2D* c) { hit = hit || c->OverlapPoint(point); });
  return hit;
}

void PlankBehavior::Disable() {
  // Raised before the count is updated, so code reached from there already sees IsBeingDisabled()
  // as true.
  isBeingDisabled = true;
  LevelController::UpdateDestroyedPlanks();
  Ref<PlankBehavior> self(this);
  disableCase = Tween::DelayedCall(kRemovalDelay, [self] {
    if (PlankBehavior* p = self.get()) {
      p->Discard(true);
      BoardFeedback::PlankComplete();
    }
  });
}

void PlankBehavior::DestroyPlank() {
  // Counted before Discard, while the plank still has its data and holes.
  LevelController::UpdateDestroyedPlanks();
  Discard(false);
}

void PlankBehavior::PrewarmDiscardEffects(int plankCount) {
  // A stage of 40 planks readies 24 bursts, 24 tween cases and 28 sound sources.
  int planks = std::min(plankCount, kMaxPrewarmedConfetti);
  ParticlesController::PrewarmParticle(kDiscardEffect, planks);
  // Each falling plank waits on a delayed call and clears its flag on the next frame.
  Tween::ReserveCases(planks);
  // Each plank that leaves plays its sound, beside the few the rest of the board may be playing.
  AudioController::ReserveSources(planks + kSourcesBesidePlanks);
}

void PlankBehavior::Discard(bool withParticle) {
  if (withParticle) {
    // Read before the transform goes back to the origin below, or the confetti would burst there.
    Vec3 at = transform()->Position();
    if (auto c = ParticlesController::PlayParticle(kDiscardEffect)) {
      c->SetPosition({at.x, at.y, -0.5f});
      Vec2 up = kConfettiTarget - at.xy();
      // The 90 degrees come off because the effect points up when unrotated: a plank at (0, 0)
      // gives 90 - 90 = 0, one at (10, 10) gives 180 - 90 = 90.
      float angle = std::atan2(up.y, up.x) * kRad2Deg - 90;
      if (auto* s = c->GetParticleSystem()) s->transform()->SetRotation(Quat::AngleZ(angle));
    }
  }
  for (auto* h : holes) h->Discard();
  holes.clear();
  if (spriteRenderer) spriteRenderer->ClearCutouts();
  hasData = false;
  gameObject()->SetActive(false);
  DisableColliders();
  StopSimulation();
  transform()->SetPosition({0, 0, 0});
  // A falling plank destroyed by the power-up still has its delayed removal pending; killing it
  // prevents a second Discard.
  if (disableCase) disableCase->Kill();
  disableCase.reset();
  if (swingCase) swingCase->Kill();
  swingCase.reset();
  Ref<PlankBehavior> self(this);
  // The flag outlasts this frame, so code running later in it still sees the plank as being
  // removed.
  Tween::NextFrame([self] {
    if (PlankBehavior* p = self.get()) p->isBeingDisabled = false;
  });
}
