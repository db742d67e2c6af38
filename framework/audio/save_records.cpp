/*
 * Keeps records in the current runtime's static storage, as JSON text until a record is opened and
 * as a live object from then on. Snapshot turns live objects back into text and clears the dirty
 * flag.
 */
#include "framework/audio/save_records.h"

#include "engine/core/runtime.h"

namespace {
// A template because Entry is private to SaveRecords and cannot be named here; Store() passes it
// in.
template <class Entry>
struct RecordStore {
  std::map<std::string, Entry> entries;
};
struct DirtyFlag {
  bool dirty = false;
};
}  // namespace

std::map<std::string, SaveRecords::Entry>* SaveRecords::Store() {
  engine::Runtime* rt = engine::Runtime::CurrentOrNull();
  return rt ? &rt->Static<RecordStore<Entry>>().entries : nullptr;
}

void SaveRecords::MarkDirty() {
  if (engine::Runtime* rt = engine::Runtime::CurrentOrNull()) rt->Static<DirtyFlag>().dirty = true;
}

bool SaveRecords::Dirty() {
  engine::Runtime* rt = engine::Runtime::CurrentOrNull();
  return rt && rt->Static<DirtyFlag>().dirty;
}

std::map<std::string, std::string> SaveRecords::Snapshot() {
  std::map<std::string, std::string> out;
  auto* store = Store();
  if (!store) return out;
  for (auto& [key, e] : *store) {
    if (e.live) {
      // Flush lets the object refresh its members before they are serialised.
      e.live->Flush();
      e.json = e.write(*e.live).dump();
    }
    out[key] = e.json;
  }
  if (engine::Runtime* rt = engine::Runtime::CurrentOrNull()) rt->Static<DirtyFlag>().dirty = false;
  return out;
}

void SaveRecords::Restore(std::map<std::string, std::string> texts) {
  auto* store = Store();
  if (!store) return;
  // Clearing also drops the store's live objects, so pointers from earlier OpenRecord calls must
  // not be used afterwards.
  store->clear();
  for (auto& [key, json] : texts) (*store)[key].json = std::move(json);
}
