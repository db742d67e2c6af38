#pragma once
// The content of the save store: the fields the file holds and the working list of records.

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include "startup/save/saved_data_container.h"

// Everything the save file holds; a copy of it is what a background write works from.
struct GlobalSaveData {
  std::vector<SavedRecord> saveObjects;
  float gameTime = 0;
  std::chrono::system_clock::time_point lastExitTime{};
  float lastFlushTime = 0;
  float Time = 0;
};

// What a background write works from, kept between saves: live records as copies of their objects
// (turned into text on the writing thread), the others as their text. Taking one into a kept
// snapshot allocates nothing once its buffers have grown.
struct SaveSnapshot {
  struct Entry {
    int hash = 0;
    // The record's text: as read for a record never asked for, else the last one written from it.
    std::string json;
    std::unique_ptr<ISaveObject> object;
    SaveObjectWriter writer = nullptr;
    SaveObjectCopier copier = nullptr;
    bool live = false;
  };
  std::vector<Entry> records;
  size_t count = 0;
  float gameTime = 0;
  std::chrono::system_clock::time_point lastExitTime{};
  float lastFlushTime = 0;
  float Time = 0;

  // What the file must hold (on the writing thread); a live record that cannot be written keeps
  // its last text.
  GlobalSaveData Data();
};

class GlobalSave {
 public:
  // Rebuilds the working list from the records of a loaded file (none for a new save) and starts
  // the store's clock; the file's clock values are replaced by it.
  void Init(GlobalSaveData loaded, float clock);

  // The first record with this key, or null.
  SavedDataContainer* Find(int hash);
  SavedDataContainer& Add(int hash);

  // Brings every live record's JSON up to date, advances the play time and returns what the file
  // must now hold. Records never asked for keep their JSON as it was read.
  GlobalSaveData Flush(std::chrono::system_clock::time_point now);
  // The main-thread half of a background save: every live record flushed and copied into into, the
  // play time advanced.
  void TakeSnapshot(SaveSnapshot& into, std::chrono::system_clock::time_point now);

  float GameTime() const { return gameTime + Time - lastFlushTime; }

  std::vector<SavedDataContainer> saveObjectsList;
  float gameTime = 0;
  std::chrono::system_clock::time_point lastExitTime{};
  float lastFlushTime = 0;
  float Time = 0;

 private:
  std::unordered_map<int, size_t> index_;
};
