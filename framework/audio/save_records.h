#pragma once
// Where the audio and haptic settings keep their records. Until the game's save store is wired in,
// records live in a small in-memory store of the same shape: one live object per key, serialised to
// JSON (after Flush()) on snapshot, restored from JSON with defaults for missing members. Pointing
// OpenRecord at SaveController::GetSaveObject<T> and MarkDirty at SaveController::MarkAsSaveIsRequired
// is the whole switch.

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "startup/save/save_object.h"

class SaveRecords {
 public:
  // The live record for key, created from its stored JSON (or with defaults) on first use; the same
  // object afterwards. Null when no store is available.
  template <class T>
  static T* OpenRecord(const std::string& key);
  // Tells the store that a record changed and should be written.
  static void MarkDirty();

  // The in-memory store's content as JSON texts by key (every live record flushed first), and a way to
  // start a later run from such a content: what a save file does across a restart.
  static std::map<std::string, std::string> Snapshot();
  static void Restore(std::map<std::string, std::string> texts);
  static bool Dirty();

 private:
  struct Entry {
    std::string json;
    std::shared_ptr<ISaveObject> live;
    std::function<nlohmann::json(ISaveObject&)> write;
  };
  // The current runtime's store, or null without a runtime.
  static std::map<std::string, Entry>* Store();
  static Entry& Find(const std::string& key) { return (*Store())[key]; }
};

template <class T>
T* SaveRecords::OpenRecord(const std::string& key) {
  if (!Store()) return nullptr;
  Entry& e = Find(key);
  if (e.live) return static_cast<T*>(e.live.get());
  auto made = std::make_shared<T>();
  if (!e.json.empty()) {
    nlohmann::json parsed = nlohmann::json::parse(e.json, nullptr, false);
    if (parsed.is_object()) {
      try {
        *made = parsed.get<T>();
      } catch (const nlohmann::json::exception&) {
        *made = T{};  // a record of the wrong shape starts again from its defaults
      }
    }
  }
  e.live = made;
  e.write = [](ISaveObject& o) { return nlohmann::json(static_cast<T&>(o)); };
  return made.get();
}
