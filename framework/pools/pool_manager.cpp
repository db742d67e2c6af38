/*
 * Keeps the registry of pools for the current runtime: a map keyed by a hash of the pool's name
 * answers lookups, and a list in order of registration serves calls that go over all pools.
 * PoolMultiple::Init first asks CheckNewPoolName and then calls AddPool; Unregister or DestroyPool
 * takes the entry out of both containers again. The registry holds plain pointers and owns no
 * pool, so a pool has to be unregistered before it is deleted.
 */
#include "framework/pools/pool_manager.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "framework/pools/i_pool.h"
#include "startup/save/string_hash.h"

namespace {
struct PoolManagerState {
  // The key is HashString of the name, so names are compared by their hash alone; poolsList must
  // hold the same pools.
  std::unordered_map<int, IPool*> poolsDictionary;
  std::vector<IPool*> poolsList;
  engine::Ref<engine::GameObject> defaultContainer;
};
PoolManagerState& CurrentPoolManagerState() { return engine::Runtime::Current().Static<PoolManagerState>(); }
}  // namespace

bool PoolManager::AddPool(IPool* pool) {
  if (!pool) {
    engine::Log::Error("[Pool]: Attempted to add a null pool reference. Please ensure a valid IPool instance is provided.");
    return false;
  }
  auto& s = CurrentPoolManagerState();
  int hash = HashString(pool->Name());
  if (s.poolsDictionary.count(hash)) {
    engine::Log::Error("[Pool] Adding a new pool failed. Name \"" + pool->Name() + "\" already exists.");
    return false;
  }
  s.poolsDictionary[hash] = pool;
  s.poolsList.push_back(pool);
  return true;
}

bool PoolManager::HasPool(const std::string& name) { return CurrentPoolManagerState().poolsDictionary.count(HashString(name)) > 0; }

bool PoolManager::CheckNewPoolName(const std::string& name) {
  if (name.empty()) {
    engine::Log::Error(
        "[Pool]: Pool initialization failed. A unique name (ID) must be provided. Please ensure the 'name' field is "
        "not empty before proceeding.");
    return false;
  }
  if (HasPool(name)) {
    engine::Log::Error("[Pool]: Pool initialization failed. A pool with the name '" + name +
                       "' already exists in the PoolManager. Please use a unique name for each pool to avoid conflicts.");
    return false;
  }
  return true;
}

IPool* PoolManager::GetPoolByName(const std::string& poolName) {
  auto& d = CurrentPoolManagerState().poolsDictionary;
  auto it = d.find(HashString(poolName));
  return it == d.end() ? nullptr : it->second;
}

// Searches by pointer, not by name, so a pool that was refused because its name was taken cannot
// remove the pool that holds the name. A pool that is not registered changes nothing.
void PoolManager::Unregister(IPool* pool) {
  auto& s = CurrentPoolManagerState();
  for (auto it = s.poolsDictionary.begin(); it != s.poolsDictionary.end(); ++it) {
    if (it->second == pool) {
      s.poolsDictionary.erase(it);
      break;
    }
  }
  std::erase(s.poolsList, pool);
}

// The pool itself is not deleted; that stays with its owner, such as the unique_ptr in
// PoolSceneHolder.
void PoolManager::DestroyPool(IPool* pool) {
  if (!pool) return;
  pool->Clear();
  Unregister(pool);
}

void PoolManager::ReturnToPool() {
  for (IPool* p : CurrentPoolManagerState().poolsList) p->ReturnToPoolEverything(true);
}

engine::GameObject* PoolManager::DefaultContainer() {
  auto& s = CurrentPoolManagerState();
  // A container that no longer exists yields null here, and a new one is made in its place.
  if (engine::GameObject* c = s.defaultContainer.get()) return c;
  engine::GameObject* c = engine::GameObject::Create("[POOL OBJECTS]");
  c->DontDestroyOnLoad();
  s.defaultContainer = c;
  return c;
}

const std::vector<IPool*>& PoolManager::Pools() { return CurrentPoolManagerState().poolsList; }

// Drops the registrations without calling the pools, so their objects are left as they are.
void PoolManager::UnloadStatic() {
  auto& s = CurrentPoolManagerState();
  s.poolsDictionary.clear();
  s.poolsList.clear();
}
