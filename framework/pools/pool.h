#pragma once
// A pool of copies of one object template. Objects are in use while active; returning one to the
// pool is deactivating it.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object_template.h"
#include "framework/pools/i_pool.h"

class Pool : public IPool {
 public:
  Pool() = default;
  // name defaults to the template's name; container defaults to the manager's default container.
  explicit Pool(engine::ObjectTemplateRef tmpl, std::string name = "", engine::GameObject* container = nullptr);
  ~Pool() override;
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  const std::string& Name() const override { return name; }
  bool Init() override;
  engine::GameObject* GetPooledObject() override;
  void CreatePoolObjects(int count) override;
  void ReturnToPoolEverything(bool resetParent = false) override;
  void Clear() override;

  bool IsInitialized() const { return inited; }
  int Count() const { return static_cast<int>(pooledObjects.size()); }
  const engine::ObjectTemplateRef& Template() const { return templateRef; }

  bool capSize = false;
  int maxSize = 10;

 protected:
  // Extra checks of the typed pool; the base accepts any template.
  virtual bool ValidateTemplate() { return true; }
  engine::GameObject* Container() const;
  engine::GameObject* CreateObject(bool active);

  engine::ObjectTemplateRef templateRef;
  engine::Ref<engine::GameObject> objectsContainer;
  bool hasContainer = false;
  std::string name;
  struct Entry {
    engine::Ref<engine::GameObject> object;
    std::string name;
  };
  std::vector<Entry> pooledObjects;
  bool inited = false;
};
