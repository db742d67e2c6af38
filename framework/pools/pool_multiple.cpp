/*
 * Hands out objects built from several templates, reusing inactive ones before building more. A
 * request without an index draws a random number, PickTemplate turns it into a template index by
 * weight, and the indexed overload finds or builds the object. Being inactive is what marks an
 * object as free, so deactivating it is enough to give it back. Init registers the pool under its
 * name and runs by itself on the first request if nobody called it.
 */
#include "framework/pools/pool_multiple.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "framework/pools/pool_manager.h"

using engine::GameObject;

PoolMultiple::PoolMultiple(std::vector<MultiPoolTemplate> templates, std::string poolName, GameObject* container)
    : multiPoolTemplatesList(std::move(templates)),
      objectsContainer(container),
      hasContainer(container != nullptr),
      name(std::move(poolName)) {
  // One object list per template, at the same index; the indexed methods rely on both vectors
  // having the same length.
  multiPooledObjects.resize(multiPoolTemplatesList.size());
}

PoolMultiple::~PoolMultiple() {
  // The registry lives in the runtime, so it can be reached only while a runtime still exists.
  if (inited && engine::Runtime::CurrentOrNull()) PoolManager::Unregister(this);
}

bool PoolMultiple::Init() {
  if (inited) return true;
  if (!PoolManager::CheckNewPoolName(name)) return false;
  for (auto& t : multiPoolTemplatesList) {
    if (!t.Template) {
      engine::Log::Error("[Pool] Pool initialization failed. A template of the pool '" + name + "' is not linked.");
      return false;
    }
  }
  if (multiPoolTemplatesList.empty()) {
    engine::Log::Error("[Pool] Pool initialization failed. The pool '" + name + "' has no templates.");
    return false;
  }
  // Registration comes last, so a pool that fails a check above never enters the registry, and a
  // later call can try again.
  if (!PoolManager::AddPool(this)) return false;
  inited = true;
  return true;
}

GameObject* PoolMultiple::Container() const {
  // Falls back to the shared container both when none was given and when the given one is gone.
  if (hasContainer)
    if (GameObject* c = objectsContainer.get()) return c;
  return PoolManager::DefaultContainer();
}

// Returns the first index whose running sum of weights reaches r. With weights 1 and 3 the sums
// are 1 and 4: r = 0 or 1 picks index 0, r = 2 to 4 picks index 1. An r above the total gives 0.
int PoolMultiple::PickTemplate(int r) const {
  int sum = 0;
  for (size_t i = 0; i < multiPoolTemplatesList.size(); ++i) {
    sum += multiPoolTemplatesList[i].Weight;
    if (sum >= r) return static_cast<int>(i);
  }
  return 0;
}

GameObject* PoolMultiple::GetPooledObject() {
  if (!inited && !Init()) return nullptr;
  int total = 0;
  for (auto& t : multiPoolTemplatesList) total += t.Weight;
  int r = engine::Runtime::Current().CosmeticRandom().Range(0, total + 1);
  return GetPooledObject(PickTemplate(r));
}

GameObject* PoolMultiple::GetPooledObject(int index) {
  if (!inited && !Init()) return nullptr;
  if (index < 0 || index >= static_cast<int>(multiPooledObjects.size())) return nullptr;
  auto& list = multiPooledObjects[index];
  for (auto& ref : list) {
    GameObject* obj = ref.get();
    if (obj && !obj->ActiveSelf()) {
      obj->SetActive(true);
      return obj;
    }
  }
  // The cap holds for each template's list, not for the whole pool: with maxSize 10, a request for
  // a template with ten objects in use gets null.
  if (capSize && static_cast<int>(list.size()) >= maxSize) return nullptr;
  GameObject* obj = multiPoolTemplatesList[index].Template->Instantiate(Container(), true);
  // The list size before the append is the object's number, so the first object of pool "a" is
  // called "a e0".
  obj->SetName(PoolManager::FormatName(name, static_cast<int>(list.size())));
  list.emplace_back(obj);
  obj->SetActive(true);
  return obj;
}

// Tops up each template's list to count, so three templates and a count of 5 give 15 objects in
// all. Lists that are already long enough stay as they are, and maxSize is not consulted.
void PoolMultiple::CreatePoolObjects(int count) {
  if (!inited && !Init()) return;
  for (size_t i = 0; i < multiPooledObjects.size(); ++i) {
    auto& list = multiPooledObjects[i];
    while (static_cast<int>(list.size()) < count) {
      GameObject* obj = multiPoolTemplatesList[i].Template->Instantiate(Container(), true);
      obj->SetName(PoolManager::FormatName(name, static_cast<int>(list.size())));
      list.emplace_back(obj);
    }
  }
}

void PoolMultiple::ReturnToPoolEverything(bool resetParent) {
  // Null here means that the objects keep their present parents.
  GameObject* parent = resetParent ? Container() : nullptr;
  for (auto& list : multiPooledObjects)
    for (auto& ref : list)
      if (GameObject* obj = ref.get()) {
        if (parent && obj->Parent() != parent) obj->SetParent(parent, false);
        obj->SetActive(false);
      }
}

void PoolMultiple::Clear() {
  for (auto& list : multiPooledObjects) {
    for (auto& ref : list)
      if (GameObject* obj = ref.get()) engine::Destroy(obj);
    // Empties the inner lists but keeps one per template, so the pool can build objects again
    // afterwards.
    list.clear();
  }
}

const engine::ObjectTemplate* PoolMultiple::GetTemplateByIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(multiPoolTemplatesList.size())) return nullptr;
  return multiPoolTemplatesList[index].Template.get();
}
