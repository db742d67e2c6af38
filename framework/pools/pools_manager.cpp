/*
 * Groups keyed object pools into named bundles and passes each request on to the ObjectPools of
 * one bundle, or to the bundles in turn until one answers. The start-up bundles are built on
 * waking, on start or by an explicit call, depending on startupPoolMode. The bundles are owned
 * here and are disposed of together when the singleton is destroyed.
 */
#include "framework/pools/pools_manager.h"

using engine::GameObject;

void PoolsManager::OnSingletonAwake() {
  if (startupPoolMode == StartupPoolMode::OnWake) CreateStartupPools();
}

void PoolsManager::Start() {
  if (startupPoolMode == StartupPoolMode::OnStart) CreateStartupPools();
}

void PoolsManager::OnSingletonDestroy() { Dispose(); }

void PoolsManager::CreateStartupPools() {
  if (startupPoolsCreated) return;
  // Dispose leaves this flag set, so the start-up pools are not built a second time after it.
  startupPoolsCreated = true;
  for (auto& bundle : poolsStartup) {
    // The first bundle under a name wins: one made earlier by CreatePools, or listed earlier in
    // poolsStartup, is kept and this configuration is skipped.
    if (objectPools.count(bundle.bundleName)) continue;
    auto pools = std::make_unique<ObjectPools>(gameObject(), bundle.poolsCfg);
    pools->CreateStartupPools();
    objectPools[bundle.bundleName] = std::move(pools);
  }
}

void PoolsManager::CreatePools(const std::string& bundleName, const std::string& objTag,
                               const engine::ObjectTemplateRef& tmpl, int size) {
  // The index operator inserts a null entry for a new name. It has to be filled at once, because
  // the other methods use the stored pointers without a null check.
  auto& pools = objectPools[bundleName];
  if (!pools) pools = std::make_unique<ObjectPools>(gameObject(), std::vector<PoolConfig>{});
  pools->CreatePool(objTag, tmpl, size);
}

GameObject* PoolsManager::GetObject(const std::string& bundleName, const std::string& key) {
  auto it = objectPools.find(bundleName);
  return it == objectPools.end() ? nullptr : it->second->GetObject(key);
}

GameObject* PoolsManager::GetObject(const std::string& key) {
  // A std::map is walked in key order, so bundles are asked in order of their names, not of their
  // creation.
  for (auto& [name, pools] : objectPools)
    if (GameObject* obj = pools->GetObject(key)) return obj;
  return nullptr;
}

GameObject* PoolsManager::GetObject(const std::string& key, GameObject* parent, bool isUserLocal,
                                    engine::Vec3 position, engine::Quat rotation, engine::Vec3 scale) {
  GameObject* obj = GetObject(key);
  if (!obj) return nullptr;
  // The parent is set first because the local values below are relative to it. isUserLocal affects
  // the position alone; rotation and scale are local in both cases.
  obj->SetParent(parent, false);
  if (isUserLocal)
    obj->transform().SetLocalPosition(position);
  else
    obj->transform().SetPosition(position);
  obj->transform().SetLocalRotation(rotation);
  obj->transform().SetLocalScale(scale);
  return obj;
}

// Offers the object to the bundles until one accepts it; false means that none did.
bool PoolsManager::Recycle(GameObject* obj) {
  for (auto& [name, pools] : objectPools)
    if (pools->Recycle(obj)) return true;
  return false;
}

bool PoolsManager::Recycle(const std::string& key, GameObject* obj) {
  for (auto& [name, pools] : objectPools)
    if (pools->Recycle(key, obj)) return true;
  return false;
}

void PoolsManager::RecycleAll() {
  for (auto& [name, pools] : objectPools) pools->RecycleAll();
}

void PoolsManager::Dispose() {
  for (auto& [name, pools] : objectPools) pools->Dispose();
  objectPools.clear();
}
