#pragma once
// Owner of the publisher's keyed pools, in bundles; start-up pools are made when it wakes or starts.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/singleton_component.h"
#include "framework/pools/object_pools.h"

enum class StartupPoolMode { OnWake = 0, OnStart = 1, CallManually = 2 };

class PoolsManager : public engine::SingletonComponent<PoolsManager> {
 public:
  float delayInitTime = 0;
  StartupPoolMode startupPoolMode = StartupPoolMode::OnWake;
  std::vector<StartupPools> poolsStartup;

  // Once: one ObjectPools per bundle not yet present, with this object as their parent root.
  void CreateStartupPools();
  void CreatePools(const std::string& bundleName, const std::string& objTag, const engine::ObjectTemplateRef& tmpl,
                   int size);
  engine::GameObject* GetObject(const std::string& bundleName, const std::string& key);
  // The first bundle that yields one.
  engine::GameObject* GetObject(const std::string& key);
  engine::GameObject* GetObject(const std::string& key, engine::GameObject* parent, bool isUserLocal,
                                engine::Vec3 position, engine::Quat rotation, engine::Vec3 scale);
  bool Recycle(engine::GameObject* obj);
  bool Recycle(const std::string& key, engine::GameObject* obj);
  void RecycleAll();
  void Dispose();

  bool StartupPoolsCreated() const { return startupPoolsCreated; }

  void Start() override;

 protected:
  void OnSingletonAwake() override;
  void OnSingletonDestroy() override;

 private:
  std::map<std::string, std::unique_ptr<ObjectPools>> objectPools;
  bool startupPoolsCreated = false;
};
