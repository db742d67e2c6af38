#pragma once
// The pools of the loaded plank skin: a pool per plank type and pools of screws, holes and boards.

#include <map>
#include <memory>

#include "framework/pools/pool_generic.h"
#include "puzzle/skins/planks_skin_data.h"

class PlankBehavior;
class ScrewBehavior;
class BaseHoleBehavior;
class PlankHoleBehavior;
class BaseBehavior;

class SkinsManager {
 public:
  SkinsManager();
  ~SkinsManager();

  const PlanksSkinData* Data() const { return data_.get(); }
  bool IsSkinLoaded() const { return data_ != nullptr; }

  void LoadSkin(PlanksSkinDataRef data);
  void UnloadSkin();

  // Null when no skin is loaded or the type has no pool.
  PlankBehavior* GetPlank(PlankType type);
  ScrewBehavior* GetScrew();
  BaseHoleBehavior* GetBaseHole();
  PlankHoleBehavior* GetPlankHole();
  BaseBehavior* GetBase();
  engine::SpritePtr GetLayerPlankSprite(ePlankSpriteType type) const;
  // The sprite a plank on that layer shows.
  engine::SpritePtr GetLayerPlankSprite(ePlankSpriteType type, int layer) const;

 private:
  PlanksSkinDataRef data_;
  std::map<PlankType, std::unique_ptr<PoolGeneric<PlankBehavior>>> plankPools_;
  std::unique_ptr<PoolGeneric<ScrewBehavior>> screwPool_;
  std::unique_ptr<PoolGeneric<PlankHoleBehavior>> plankHolePool_;
  std::unique_ptr<PoolGeneric<BaseHoleBehavior>> baseHolePool_;
  std::unique_ptr<PoolGeneric<BaseBehavior>> baseBoardPool_;
};
