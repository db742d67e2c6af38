/*
 * Lends out template copies by key, using the active state as the mark of being in use. GetObject
 * activates the first free copy or grows the list, and Recycle deactivates it again. Deactivating
 * a borrowed object elsewhere therefore frees it too. Dispose destroys the copies and forgets the
 * keys, after which pools must be created again.
 */
#include "framework/pools/object_pools.h"

#include <algorithm>

#include "engine/core/log.h"

using engine::GameObject;

namespace {
constexpr int kGrowBy = 10;

bool EndsWith(const std::string& s, const std::string& suffix) {
  // The size test comes first because the unsigned subtraction would wrap for a suffix longer than
  // s.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

ObjectPools::ObjectPools(GameObject* parentRoot, std::vector<PoolConfig> startupPools)
    : parentRoot_(parentRoot), startupPools_(std::move(startupPools)) {}

ObjectPools::~ObjectPools() = default;

void ObjectPools::CreateStartupPools() {
  for (auto& cfg : startupPools_) CreatePool(cfg.key, cfg.template_, cfg.size);
}

GameObject* ObjectPools::MakeCopy(const engine::ObjectTemplateRef& tmpl) {
  return tmpl->Instantiate(parentRoot_.get(), true);
}

void ObjectPools::CreatePool(const std::string& key, const engine::ObjectTemplateRef& tmpl, int initialPoolSize) {
  if (!tmpl || pooledObjects_.count(key)) return;
  auto& list = pooledObjects_[key];
  for (int i = 0; i < initialPoolSize; ++i) list.emplace_back(MakeCopy(tmpl));
}

GameObject* ObjectPools::GetObject(const std::string& key) {
  auto it = pooledObjects_.find(key);
  if (it == pooledObjects_.end()) return nullptr;
  auto& list = it->second;
  // A key created with size 0 stops here: an empty list is not grown, it gives a warning and null.
  if (list.empty()) {
    engine::Log::Warning("list.Count == 0 key=" + key);
    return nullptr;
  }
  for (auto& ref : list) {
    GameObject* obj = ref.get();
    // Entries whose object has been destroyed read as null and are passed over; their slots stay
    // in the list.
    if (obj && !obj->ActiveSelf() && !obj->ActiveInHierarchy()) {
      obj->SetActive(true);
      return obj;
    }
  }
  // Growth needs a start-up entry whose key ends with the requested one: "ui/coin" can supply the
  // template for "coin". The first match wins, and without one the answer is null.
  auto cfg = std::find_if(startupPools_.begin(), startupPools_.end(),
                          [&](const PoolConfig& c) { return EndsWith(c.key, key) && c.template_; });
  if (cfg == startupPools_.end()) return nullptr;
  // An index survives the reallocation that emplace_back may cause. With 4 objects in use, the new
  // ones take 4 to 13; number 4 is handed out and nine stay free.
  size_t first = list.size();
  for (int i = 0; i < kGrowBy; ++i) list.emplace_back(MakeCopy(cfg->template_));
  GameObject* obj = list[first].get();
  obj->SetActive(true);
  return obj;
}

bool ObjectPools::Recycle(const std::string& key, GameObject* obj) {
  auto it = pooledObjects_.find(key);
  if (it == pooledObjects_.end() || !obj) return false;
  auto& list = it->second;
  // Objects that do not belong to this key are refused and left unchanged.
  if (std::none_of(list.begin(), list.end(), [obj](const auto& r) { return r.get() == obj; })) return false;
  // An inactive object already counts as returned: the answer is true and its parent is left
  // alone.
  if (obj->ActiveSelf()) {
    GameObject* root = parentRoot_.get();
    if (root && root->ActiveInHierarchy() && obj->Parent() != root) obj->SetParent(root, false);
    obj->SetActive(false);
  }
  return true;
}

bool ObjectPools::Recycle(GameObject* obj) {
  // Tries the start-up keys alone; objects under other keys need the overload that takes a key.
  for (auto& cfg : startupPools_)
    if (Recycle(cfg.key, obj)) return true;
  return false;
}

void ObjectPools::RecycleAll() {
  for (auto& [key, list] : pooledObjects_)
    for (auto& ref : list)
      if (GameObject* obj = ref.get()) Recycle(key, obj);
}

void ObjectPools::Dispose() {
  for (auto& [key, list] : pooledObjects_)
    for (auto& ref : list)
      if (GameObject* obj = ref.get()) engine::Destroy(obj);
  pooledObjects_.clear();
}
