#pragma once
// One record of the save store: its key, its JSON as last written, and its live object once asked for.

#include <memory>
#include <string>

#include "startup/save/save_object.h"

// Turns a live record back into its JSON text; set by the typed lookup that made the object.
using SaveObjectWriter = std::string (*)(ISaveObject& object);
// Copies a live record into a kept object of its type (made on the first copy), for a write that
// turns it into text away from the main thread.
using SaveObjectCopier = void (*)(const ISaveObject& from, std::unique_ptr<ISaveObject>& into);

struct SavedDataContainer {
  int hash = 0;
  std::string json;
  // The record has a live object since the store was loaded: its json is rewritten at each save.
  bool Restored = false;
  std::unique_ptr<ISaveObject> saveObject;
  SaveObjectWriter writer = nullptr;
  SaveObjectCopier copier = nullptr;
};

// A record as the file holds it.
struct SavedRecord {
  int hash = 0;
  std::string json;
  bool operator==(const SavedRecord&) const = default;
};
