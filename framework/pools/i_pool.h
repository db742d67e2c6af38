#pragma once
// Common interface of the game's object pools.

#include <string>

namespace engine {
class GameObject;
}

class IPool {
 public:
  virtual ~IPool() = default;
  virtual const std::string& Name() const = 0;
  // Registers the pool with PoolManager once; answers false (with an error logged) when it cannot.
  virtual bool Init() = 0;
  // A free object, activated; a new one when none is free; null when the pool is capped and full.
  virtual engine::GameObject* GetPooledObject() = 0;
  // Creates inactive objects until the pool holds count.
  virtual void CreatePoolObjects(int count) = 0;
  virtual void ReturnToPoolEverything(bool resetParent = false) = 0;
  // Destroys every object of the pool.
  virtual void Clear() = 0;
};
