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
  GlobalSaveData out;
  out.saveObjects.reserve(saveObjectsList.size());
  for (auto& record : saveObjectsList) {
    if (record.saveObject) {
      try {
        record.saveObject->Flush();
        if (record.Restored && record.writer) record.json = record.writer(*record.saveObject);
      } catch (const std::exception& e) {
        // The record keeps the JSON of its last good save.
        engine::Log::Error("[Save Controller]: record " + std::to_string(record.hash) + " cannot be saved: " + e.what());
      }
    }
    out.saveObjects.push_back({record.hash, record.json});
  }
  gameTime += Time - lastFlushTime;
  lastFlushTime = Time;
  lastExitTime = now;
  out.gameTime = gameTime;
  out.lastExitTime = lastExitTime;
  out.lastFlushTime = lastFlushTime;
  out.Time = Time;
  return out;
}
