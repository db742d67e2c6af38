#pragma once
// A pool that hands out the component T of its objects.

#include "engine/core/log.h"
#include "engine/core/type_name.h"
#include "framework/pools/pool.h"
#include "framework/pools/pool_manager.h"

template <class T>
class PoolGeneric : public Pool {
 public:
  using Pool::Pool;

  // The component of a free (or new) object; null when none could be had.
  T* GetPooledComponent() {
    engine::GameObject* obj = GetPooledObject();
    return obj ? obj->GetComponent<T>() : nullptr;
  }

 protected:
  bool ValidateTemplate() override {
    // Templates are builders, so the component can only be seen on a built copy; that copy becomes
    // the pool's first object.
    engine::GameObject* probe = templateRef->Instantiate(Container(), true);
    bool ok = probe->GetComponent<T>() != nullptr;
    if (!ok) {
      engine::Log::Error("[Pool] Pool initialization failed. The template of the pool '" + name +
                         "' has no component of type " + engine::TypeName<T>() + ".");
      engine::Destroy(probe);
      return false;
    }
    std::string objectName = PoolManager::FormatName(name, 0);
    probe->SetName(objectName);
    pooledObjects.push_back({engine::Ref<engine::GameObject>(probe), objectName});
    return true;
  }
};
