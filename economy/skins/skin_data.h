#pragma once
// Skins and the databases that hold them: every skin keeps its unlocked flag in its own save record,
// keyed by its id, and is known by the hash of that id.

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "startup/save/save_object.h"

class AbstractSkinDatabase;

// A skin's save record (key: the skin's id).
struct SkinSave : ISaveObject {
  bool IsUnlocked = false;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(SkinSave, IsUnlocked)
};

class ISkinData {
 public:
  virtual ~ISkinData() = default;
  virtual const std::string& ID() const = 0;
  virtual int Hash() const = 0;
  virtual bool IsUnlocked() const = 0;
  virtual AbstractSkinDatabase* SkinsProvider() const = 0;
  virtual void Init(AbstractSkinDatabase* provider) = 0;
  virtual void Unlock() = 0;
};

// Base of every skin entry.
class AbstractSkinData : public ISkinData {
 public:
  std::string id;

  const std::string& ID() const override { return id; }
  int Hash() const override { return hash_; }
  bool IsUnlocked() const override { return save_ && save_->IsUnlocked; }
  AbstractSkinDatabase* SkinsProvider() const override { return provider_; }
  // Opens the record under the id; without a loaded save store the skin keeps a record of its own.
  void Init(AbstractSkinDatabase* provider) override;
  void Unlock() override;

 private:
  int hash_ = 0;
  AbstractSkinDatabase* provider_ = nullptr;
  SkinSave* save_ = nullptr;
  SkinSave ownSave_;
};

class AbstractSkinDatabase {
 public:
  virtual ~AbstractSkinDatabase() = default;
  virtual int SkinsCount() const = 0;
  virtual std::type_index SkinType() const = 0;
  // Null outside 0..SkinsCount-1.
  virtual ISkinData* GetSkinData(int index) = 0;
  // The first skin whose id is exactly id, or null.
  virtual ISkinData* GetSkinData(const std::string& id) = 0;
  virtual void Init() = 0;
};

template <class T>
class GenericSkinDatabase : public AbstractSkinDatabase {
 public:
  std::vector<std::shared_ptr<T>> skins;

  int SkinsCount() const override { return static_cast<int>(skins.size()); }
  std::type_index SkinType() const override { return typeid(T); }
  ISkinData* GetSkinData(int index) override {
    return index >= 0 && index < SkinsCount() ? skins[static_cast<size_t>(index)].get() : nullptr;
  }
  ISkinData* GetSkinData(const std::string& id) override {
    for (auto& s : skins)
      if (s->ID() == id) return s.get();
    return nullptr;
  }
  void Init() override {
    for (auto& s : skins) s->Init(this);
  }
};

// The databases the skin controller serves, in authored order.
class SkinsHandler {
 public:
  std::vector<std::shared_ptr<AbstractSkinDatabase>> skinProviders;

  const std::vector<std::shared_ptr<AbstractSkinDatabase>>& SkinsProviders() const { return skinProviders; }
  int ProvidersCount() const { return static_cast<int>(skinProviders.size()); }
  AbstractSkinDatabase* GetSkinsProvider(int index) const;
  // The first database whose exact type is type.
  AbstractSkinDatabase* GetSkinsProvider(std::type_index type) const;
  bool HasSkinsProvider(std::type_index type) const { return GetSkinsProvider(type) != nullptr; }
};
