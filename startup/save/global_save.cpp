#include "startup/save/global_save.h"

#include <exception>

#include "engine/core/log.h"

void GlobalSave::Init(GlobalSaveData loaded, float clock) {
  saveObjectsList.clear();
  index_.clear();
  saveObjectsList.reserve(loaded.saveObjects.size());
  for (auto& record : loaded.saveObjects) {
    SavedDataContainer container;
    container.hash = record.hash;
    container.json = std::move(record.json);
    // A repeated key (a hand-edited file) keeps every copy in the file; lookups see the first.
    index_.emplace(container.hash, saveObjectsList.size());
    saveObjectsList.push_back(std::move(container));
  }
  gameTime = loaded.gameTime;
  lastExitTime = loaded.lastExitTime;
  Time = clock;
  lastFlushTime = clock;
}

SavedDataContainer* GlobalSave::Find(int hash) {
  auto it = index_.find(hash);
  return it == index_.end() ? nullptr : &saveObjectsList[it->second];
}

SavedDataContainer& GlobalSave::Add(int hash) {
  index_.emplace(hash, saveObjectsList.size());
  saveObjectsList.emplace_back();
  saveObjectsList.back().hash = hash;
  return saveObjectsList.back();
}

GlobalSaveData GlobalSave::Flush(std::chrono::system_clock::time_point now) {
  SaveSnapshot snapshot;
  TakeSnapshot(snapshot, now);
  GlobalSaveData data = snapshot.Data();
  // A live record's text follows its object, so that one that cannot be written later keeps this one.
  for (size_t i = 0; i < snapshot.count; ++i)
    if (snapshot.records[i].live) saveObjectsList[i].json = snapshot.records[i].json;
  return data;
}

void GlobalSave::TakeSnapshot(SaveSnapshot& into, std::chrono::system_clock::time_point now) {
  if (into.records.size() < saveObjectsList.size()) into.records.resize(saveObjectsList.size());
  into.count = saveObjectsList.size();
  for (size_t i = 0; i < saveObjectsList.size(); ++i) {
    SavedDataContainer& record = saveObjectsList[i];
    SaveSnapshot::Entry& entry = into.records[i];
    if (entry.hash != record.hash) {
      entry.hash = record.hash;
      entry.json = record.json;
      entry.live = false;
    }
    if (!record.saveObject || !record.Restored || !record.writer || !record.copier) {
      // The text of a record never asked for stays as read.
      entry.json = record.json;
      entry.live = false;
      continue;
    }
    // A kept object of another type (the store was loaded anew) cannot take the copy.
    if (entry.copier != record.copier) {
      entry.object.reset();
      entry.copier = record.copier;
    }
    try {
      record.saveObject->Flush();
      record.copier(*record.saveObject, entry.object);
      entry.writer = record.writer;
      entry.live = true;
    } catch (const std::exception& e) {
      // The record keeps the text of its last good save.
      entry.live = false;
      engine::Log::Error("[Save Controller]: record " + std::to_string(record.hash) + " cannot be saved: " + e.what());
    }
  }
  gameTime += Time - lastFlushTime;
  lastFlushTime = Time;
  lastExitTime = now;
  into.gameTime = gameTime;
  into.lastExitTime = lastExitTime;
  into.lastFlushTime = lastFlushTime;
  into.Time = Time;
}

GlobalSaveData SaveSnapshot::Data() {
  GlobalSaveData out;
  out.saveObjects.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    Entry& entry = records[i];
    if (entry.live) {
      try {
        entry.json = entry.writer(*entry.object);
      } catch (const std::exception& e) {
        engine::Log::Error("[Save Controller]: record " + std::to_string(entry.hash) + " cannot be saved: " + e.what());
      }
    }
    out.saveObjects.push_back({entry.hash, entry.json});
  }
  out.gameTime = gameTime;
  out.lastExitTime = lastExitTime;
  out.lastFlushTime = lastFlushTime;
  out.Time = Time;
  return out;
}
