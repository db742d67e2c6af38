#pragma once
// The publisher's keyed pools: lists of template copies by key, under one parent object.

#include <map>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object_template.h"

struct PoolConfig {
  std::string key;
  int size = 0;
  engine::ObjectTemplateRef template_;
};

struct StartupPools {
  std::string bundleName;
  std::vector<PoolConfig> poolsCfg;
};

class ObjectPools {
 public:
  ObjectPools(engine::GameObject* parentRoot, std::vector<PoolConfig> startupPools);
  ~ObjectPools();

  // Creates the start-up pools.
  void CreateStartupPools();
  // Nothing when the template is missing or the key exists; else initialPoolSize inactive copies.
  void CreatePool(const std::string& key, const engine::ObjectTemplateRef& tmpl, int initialPoolSize);
  // The first free object of the key, activated; the list grows by 10 when all are in use.
  engine::GameObject* GetObject(const std::string& key);
  bool Recycle(const std::string& key, engine::GameObject* obj);
  bool Recycle(engine::GameObject* obj);
  void RecycleAll();
  void Dispose();

  engine::GameObject* ParentRoot() const { return parentRoot_.get(); }
  bool HasKey(const std::string& key) const { return pooledObjects_.count(key) > 0; }

 private:
  engine::GameObject* MakeCopy(const engine::ObjectTemplateRef& tmpl);
  engine::Ref<engine::GameObject> parentRoot_;
  std::vector<PoolConfig> startupPools_;
  std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> pooledObjects_;
};
