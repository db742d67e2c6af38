#pragma once
// Pools set up on a scene object: initialised when it wakes, destroyed with it.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "framework/pools/pool.h"
#include "framework/pools/pool_manager.h"

class PoolSceneHolder : public engine::Component {
 public:
  std::vector<std::unique_ptr<Pool>> pools;

  void Awake() override {
    for (auto& p : pools)
      if (p) p->Init();
  }
  void OnDestroy() override {
    for (auto& p : pools)
      if (p) PoolManager::DestroyPool(p.get());
  }
};
