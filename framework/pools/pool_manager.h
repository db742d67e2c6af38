#pragma once
// Registry of the game's pools by name.

#include <string>
#include <vector>

class IPool;
namespace engine {
class GameObject;
}

class PoolManager {
 public:
  // Registers an initialised pool (Pool::Init does this); refuses null and taken names.
  static bool AddPool(IPool* pool);
  static bool HasPool(const std::string& name);
  // Logs why a pool may not take this name (empty or taken) and answers whether it may.
  static bool CheckNewPoolName(const std::string& name);
  static bool PoolExists(const std::string& name) { return HasPool(name); }
  static IPool* GetPoolByName(const std::string& poolName);
  // Destroys the pool's objects and unregisters it.
  static void DestroyPool(IPool* pool);
  // Every pool takes back all its objects, re-parented to their containers.
  static void ReturnToPool();
  static std::string FormatName(const std::string& name, int elementIndex) {
    return name + " e" + std::to_string(elementIndex);
  }
  // Parent of pooled objects whose pool names no container; it survives scene loads.
  static engine::GameObject* DefaultContainer();
  static const std::vector<IPool*>& Pools();
  static void Unregister(IPool* pool);
  static void UnloadStatic();
};
