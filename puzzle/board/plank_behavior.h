#pragma once
// A plank: a 2D body with holes. Two or more engaged holes hold it, one lets it swing, none lets it
// fall until the catcher takes it off the board.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite.h"
#include "engine/time/tween.h"
#include "puzzle/board/clickable_object.h"
#include "puzzle/level/level_data.h"

namespace engine {
class Collider2D;
class PolygonCollider2D;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace engine

class PlankHoleBehavior;
class SkinsManager;

enum class PlankColliderType { Primitive = 0, Polygon = 1 };

class PlankBehavior : public engine::Component, public IClickableObject {
 public:
  // Authored on the template.
  engine::SpriteRenderer* spriteRenderer = nullptr;
  PlankColliderType colliderType = PlankColliderType::Primitive;
  ePlankSpriteType plankSpriteType = ePlankSpriteType::EmptyPlank;
  std::vector<engine::Collider2D*> colliders;
  engine::PolygonCollider2D* polygonCollider = nullptr;

  void Init(const PlankLevelData& data, int id);
  void SetHoles(const std::vector<engine::Vec3>& holePositions, SkinsManager& skins);
  void SetPlankSprite(SkinsManager& skins);
  void EnableColliders();
  void DisableColliders();
  void StartSimulation();
  void StopSimulation();
  void IgnorePlank(PlankBehavior* other);
  void CollideWithPlank(PlankBehavior* other);
  void IgnoreCollider(engine::Collider2D* collider);
  void StopIgnoringCollider(engine::Collider2D* collider);
  // A screw is about to pin `hole` at desiredHolePosition: with one other pin, turn into line.
  void OnHoleAboutToBeSnapped(PlankHoleBehavior* hole, engine::Vec3 desiredHolePosition);
  // A hole's screw left it.
  void OnHoleUnscrewed();
  // Kinematic with two or more engaged holes, dynamic otherwise (also right after a stage load, so a
  // plank reused from the pool does not keep the body type of its last stage).
  void ApplyPinnedBodyType();
  int EngagedHoles() const;
  bool IsFlying() const { return EngagedHoles() == 0; }
  bool DoesPointOverlapsCollider(engine::Vec2 point) const;
  bool IsColliderTypePolygon() const { return colliderType == PlankColliderType::Polygon; }
  // It fell off the board: counted now, discarded with confetti 0.3 s later.
  void Disable();
  // The destroy-plank power-up: counted and discarded at once, without confetti.
  void DestroyPlank();
  void Discard(bool withParticle);
  // Readies the confetti of as many planks as a stage of plankCount can discard in one go (capped),
  // at stage load, so that a chain of falls in play builds nothing.
  static void PrewarmDiscardEffects(int plankCount);

  void OnObjectClicked(engine::Vec3) override {}
  engine::Vec3 Position() const override { return transform()->Position(); }

  engine::Rigidbody2D* Rigidbody();
  engine::SpriteRenderer* SpriteRenderer() const { return spriteRenderer; }
  int SortingOrder() const;
  engine::Color Color() const;
  const std::vector<PlankHoleBehavior*>& Holes() const { return holes; }
  const PlankLevelData* Data() const { return hasData ? &data : nullptr; }
  int Layer() const { return data.plankLayer; }
  bool IsBeingDisabled() const { return isBeingDisabled; }

  void Awake() override;

 private:
  void ForEachCollider(const std::function<void(engine::Collider2D*)>& fn) const;
  void ZeroMotion();
  // Lays the colliders out for the stretch (as the template made them when there is none).
  void ShapeColliders();

  engine::Rigidbody2D* rb = nullptr;
  std::vector<PlankHoleBehavior*> holes;
  PlankLevelData data;
  bool hasData = false;
  // A stroke plank scaled more along than across keeps the smaller factor on its transform and this
  // stretch in its colliders and sprite, so that its caps stay round (1, 1 for the others).
  engine::Vec2 stretch{1, 1};
  bool collidersReshaped = false;
  engine::SpritePtr stretchedFrom, stretchedSprite;
  bool isBeingDisabled = false;
  engine::TweenCaseRef disableCase;
  engine::TweenCaseRef swingCase;
};
