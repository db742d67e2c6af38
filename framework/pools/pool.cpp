/*
 * Hands out copies of one template, reusing inactive ones before building more. The first request
 * runs Init, which registers the pool with PoolManager; CreateObject then builds, names and
 * records new copies. Used and free objects share one list, so its size is the total that the cap
 * is compared with.
 */
#include "framework/pools/pool.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "framework/pools/pool_manager.h"

using engine::GameObject;
using engine::Log;

Pool::Pool(engine::ObjectTemplateRef tmpl, std::string poolName, GameObject* container)
    : templateRef(std::move(tmpl)), objectsContainer(container), hasContainer(container != nullptr), name(std::move(poolName)) {
  if (name.empty() && templateRef) name = templateRef->Name();
}

Pool::~Pool() {
  // Unregisters just when Init succeeded and a runtime still exists. The pooled objects are not
  // destroyed here; Clear does that.
  if (inited && engine::Runtime::CurrentOrNull()) PoolManager::Unregister(this);
}

bool Pool::Init() {
  if (inited) return true;
  if (!PoolManager::CheckNewPoolName(name)) return false;
  if (!templateRef) {
    Log::Error("[Pool] Pool initialization failed. No template is linked to the pool '" + name + "'.");
    return false;
  }
  if (!ValidateTemplate()) return false;
  if (!PoolManager::AddPool(this)) return false;
  // Set after every check has passed, so a failed Init is tried again on the next request.
  inited = true;
  return true;
}

GameObject* Pool::Container() const {
  // If the given container has been destroyed, the default container takes over.
  if (hasContainer)
    if (GameObject* c = objectsContainer.get()) return c;
  return PoolManager::DefaultContainer();
}

GameObject* Pool::CreateObject(bool active) {
  GameObject* parent = Container();
  // The number is the count before adding, so the first object of an empty pool gets 0.
  std::string objectName = PoolManager::FormatName(name, static_cast<int>(pooledObjects.size()));
  // Built inactive so that Awake sees the final name and parent; activation then wakes it.
  GameObject* obj = templateRef->Instantiate(parent, true);
  obj->SetName(objectName);
  // The name is stored beside the reference so that the error in GetPooledObject can still tell
  // which object was destroyed.
  pooledObjects.push_back({engine::Ref<GameObject>(obj), objectName});
  if (active) obj->SetActive(true);
  return obj;
}

GameObject* Pool::GetPooledObject() {
  if (!inited && !Init()) return nullptr;
  for (size_t i = 0; i < pooledObjects.size();) {
    GameObject* obj = pooledObjects[i].object.get();
    if (!obj) {
      Log::Error("[Pool]: A pooled object (" + pooledObjects[i].name +
                 ") was destroyed externally. This may indicate that an object was not properly returned to the "
                 "pool, or its parent object was destroyed. Please review your object management logic to prevent "
                 "unintended object destruction.");
      // Erasing moves the next entry to position i, so the loop continues without advancing.
      pooledObjects.erase(pooledObjects.begin() + static_cast<long>(i));
      continue;
    }
    if (!obj->ActiveSelf()) {
      obj->SetActive(true);
      return obj;
    }
    ++i;
  }
  // Reached when all remaining objects are active; destroyed ones have been dropped and no longer
  // count. With the cap on and maxSize 10, ten active objects give null.
  if (capSize && static_cast<int>(pooledObjects.size()) >= maxSize) return nullptr;
  return CreateObject(true);
}

void Pool::CreatePoolObjects(int count) {
  // Inactive and active objects both count towards the target: with 3 present and a count of 5,
  // two are built. The cap is not consulted here.
  if (!inited && !Init()) return;
  while (static_cast<int>(pooledObjects.size()) < count) CreateObject(false);
}

void Pool::ReturnToPoolEverything(bool resetParent) {
  GameObject* parent = resetParent ? Container() : nullptr;
  for (auto& e : pooledObjects) {
    GameObject* obj = e.object.get();
    // Destroyed entries are passed over here and removed by a later GetPooledObject.
    if (!obj) continue;
    if (parent && obj->Parent() != parent) obj->SetParent(parent, false);
    obj->SetActive(false);
  }
}

void Pool::Clear() {
  for (auto& e : pooledObjects)
    if (GameObject* obj = e.object.get()) engine::Destroy(obj);
  // The pool stays initialised and registered, so later requests build new objects, numbered from
  // 0 again.
  pooledObjects.clear();
}
