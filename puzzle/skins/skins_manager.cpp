/*
 * Builds a set of object pools from one skin's templates and hands out pooled planks, screws,
 * holes and boards. LoadSkin fills the pools, the getters draw on them while data_ is set, and
 * UnloadSkin takes them down. Unload before loading another skin, since only UnloadSkin passes the
 * old pools to PoolManager::DestroyPool.
 */
#include "puzzle/skins/skins_manager.h"

#include "framework/pools/pool_manager.h"
#include "puzzle/board/base_behavior.h"
#include "puzzle/board/base_hole_behavior.h"
#include "puzzle/board/plank_behavior.h"
#include "puzzle/board/plank_hole_behavior.h"
#include "puzzle/board/screw_behavior.h"

namespace {
template <class T>
std::unique_ptr<PoolGeneric<T>> MakePool(const engine::ObjectTemplateRef& tmpl, const std::string& name) {
  auto pool = std::make_unique<PoolGeneric<T>>(tmpl, name);
  pool->Init();
  return pool;
}

template <class T>
void DestroyPool(std::unique_ptr<T>& pool) {
  // An empty pointer is skipped. PoolManager gets the pool while it still exists, and only then is
  // it deleted.
  if (!pool) return;
  PoolManager::DestroyPool(pool.get());
  pool.reset();
}

template <class T>
T* Take(const std::unique_ptr<PoolGeneric<T>>& pool) {
  return pool ? pool->GetPooledComponent() : nullptr;
}
}  // namespace

SkinsManager::SkinsManager() = default;
// Defined here, where the pooled classes are complete; the header only declares them.
SkinsManager::~SkinsManager() = default;

void SkinsManager::LoadSkin(PlanksSkinDataRef data) {
  data_ = std::move(data);
  if (!data_) return;
  for (const PlankData& p : data_->planks)
    plankPools_[p.type] = MakePool<PlankBehavior>(p.template_, std::string(PlankTypeName(p.type)));
  screwPool_ = MakePool<ScrewBehavior>(data_->screwTemplate, "Screw");
  plankHolePool_ = MakePool<PlankHoleBehavior>(data_->plankHoleTemplate, "Plank Hole");
  baseHolePool_ = MakePool<BaseHoleBehavior>(data_->baseHoleTemplate, "Base Hole");
  baseBoardPool_ = MakePool<BaseBehavior>(data_->backTemplate, "Base Board");
}

void SkinsManager::UnloadSkin() {
  if (!data_) return;
  DestroyPool(screwPool_);
  DestroyPool(plankHolePool_);
  DestroyPool(baseHolePool_);
  DestroyPool(baseBoardPool_);
  for (auto& [type, pool] : plankPools_) DestroyPool(pool);
  plankPools_.clear();
  // Released last, because data_ marks a skin as loaded; a second call then returns at the top.
  data_.reset();
}

PlankBehavior* SkinsManager::GetPlank(PlankType type) {
  if (!data_) return nullptr;
  // find, unlike the index operator, adds no empty entry for a type without a pool.
  auto it = plankPools_.find(type);
  return it == plankPools_.end() ? nullptr : Take(it->second);
}

ScrewBehavior* SkinsManager::GetScrew() { return data_ ? Take(screwPool_) : nullptr; }
BaseHoleBehavior* SkinsManager::GetBaseHole() { return data_ ? Take(baseHolePool_) : nullptr; }
PlankHoleBehavior* SkinsManager::GetPlankHole() { return data_ ? Take(plankHolePool_) : nullptr; }
BaseBehavior* SkinsManager::GetBase() { return data_ ? Take(baseBoardPool_) : nullptr; }

engine::SpritePtr SkinsManager::GetLayerPlankSprite(ePlankSpriteType type) const {
  return data_ ? data_->GetPlankSprite(type) : nullptr;
}

engine::SpritePtr SkinsManager::GetLayerPlankSprite(ePlankSpriteType type, int layer) const {
  return data_ ? data_->GetPlankSprite(type, layer) : nullptr;
}
