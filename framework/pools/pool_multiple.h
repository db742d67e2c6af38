#pragma once
// A pool over several templates, picking one by weight for each new object.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object_template.h"
#include "framework/pools/i_pool.h"

struct MultiPoolTemplate {
  engine::ObjectTemplateRef Template;
  int Weight = 1;
  bool isWeightLocked = false;
};

class PoolMultiple : public IPool {
 public:
  PoolMultiple(std::vector<MultiPoolTemplate> templates, std::string name, engine::GameObject* container = nullptr);
  ~PoolMultiple() override;

  const std::string& Name() const override { return name; }
  bool Init() override;
  // Weighted choice of template, then a free object of it (or a new one).
  engine::GameObject* GetPooledObject() override;
  engine::GameObject* GetPooledObject(int templateIndex);
  void CreatePoolObjects(int count) override;
  void ReturnToPoolEverything(bool resetParent = false) override;
  void Clear() override;
  const engine::ObjectTemplate* GetTemplateByIndex(int index) const;
  // The index the weighted draw picks for r (exposed so the rule can be checked).
  int PickTemplate(int r) const;

  bool capSize = false;
  int maxSize = 10;

 private:
  engine::GameObject* Container() const;
  std::vector<MultiPoolTemplate> multiPoolTemplatesList;
  engine::Ref<engine::GameObject> objectsContainer;
  bool hasContainer = false;
  std::string name;
  std::vector<std::vector<engine::Ref<engine::GameObject>>> multiPooledObjects;
  bool inited = false;
};
