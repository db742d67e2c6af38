/*
 * Collects the records of registered participants into one JSON object, writes it scrambled, and
 * hands records back from the file. A save starts in TakeSnapshot, which gathers all that Write
 * needs, path and key included, so Write touches no manager state when it runs on the worker. Save
 * runs Write itself after waiting for the queue, while SaveInBackground submits it. LoadSave goes
 * through ReadTree, which fills loadedSave once; later saves do not change that tree.
 */
#include "framework/save/save_manager.h"

#include <algorithm>
#include <atomic>

#include "engine/core/log.h"
#include "engine/storage/file_io.h"
#include "engine/storage/paths.h"
#include "framework/save/framework_keys.h"
#include "framework/save/scrambled_text.h"

namespace {
constexpr const char* kSaveLog = "[Save Manager]: ";
}

std::string MoveDamagedFileAside(const std::string& path, const std::string& logPrefix) {
  // Takes the lowest free number: if ".corrupt-1" exists, the file becomes ".corrupt-2". A failed
  // rename ends the search at once.
  for (int n = 1; n < 10000; ++n) {
    std::string target = path + ".corrupt-" + std::to_string(n);
    if (engine::FileExists(target)) continue;
    std::string error;
    if (engine::RenameDurably(path, target, &error)) return target;
    engine::Log::Error(logPrefix + "cannot move aside " + path + ": " + error);
    return {};
  }
  engine::Log::Error(logPrefix + "cannot move aside " + path + ": too many damaged files kept");
  return {};
}

std::string SaveManager::FilePath() const { return engine::PersistentDataPath() + "/" + ProjectName + ".txt"; }

void SaveManager::Prune() {
  std::erase_if(saveables, [](const Entry& e) { return e.life.expired(); });
}

std::vector<ISaveable*> SaveManager::Saveables() const {
  std::vector<ISaveable*> out;
  for (const Entry& e : saveables)
    if (!e.life.expired()) out.push_back(e.participant);
  return out;
}

void SaveManager::Register(ISaveable* participant) {
  // Participants are matched by id, not by pointer, so a second live one with the same SaveId is
  // ignored. An expired entry does not count, so a recreated object can register under its old id.
  if (!participant || IsContain(participant)) return;
  saveables.push_back({participant, participant->life_, participant->SaveId()});
}

void SaveManager::Unregister(ISaveable* participant) {
  if (!participant) return;
  // Dropping expired entries first keeps the search by id from stopping at a dead one and leaving
  // the live one registered.
  Prune();
  std::string id = participant->SaveId();
  auto it = std::find_if(saveables.begin(), saveables.end(), [&](const Entry& e) { return e.id == id; });
  if (it != saveables.end()) saveables.erase(it);
}

bool SaveManager::IsContain(const ISaveable* participant) const {
  if (!participant) return false;
  std::string id = participant->SaveId();
  return std::any_of(saveables.begin(), saveables.end(),
                     [&](const Entry& e) { return !e.life.expired() && e.id == id; });
}

void SaveManager::Save() {
  // Writes land in order: one at once follows any still running in the background.
  writer_.Wait();
  if (std::shared_ptr<Snapshot> snapshot = TakeSnapshot()) Write(*snapshot);
}

void SaveManager::SaveInBackground() {
  // The queued task holds a share of the snapshot, which keeps TakeSnapshot from refilling it
  // until the task is gone.
  if (std::shared_ptr<Snapshot> snapshot = TakeSnapshot())
    writer_.Submit([snapshot = std::move(snapshot)] { Write(*snapshot); });
}

std::shared_ptr<SaveManager::Snapshot> SaveManager::TakeSnapshot() {
  Prune();
  if (saveables.empty()) return nullptr;
  const FrameworkKeys& keys = FrameworkKeys::Current();
  if (!keys.ok) {
    engine::Log::Error(std::string(kSaveLog) + "no usable keys, the save file is not written");
    return nullptr;
  }
  // A kept snapshot no write holds any more, else one more, kept for later saves too.
  auto free = std::find_if(snapshots_.begin(), snapshots_.end(), [](const auto& s) { return s.use_count() == 1; });
  if (free == snapshots_.end()) free = snapshots_.insert(snapshots_.end(), std::make_shared<Snapshot>());
  // The write that held it let go of it last (a release); its changes are seen from here on.
  std::atomic_thread_fence(std::memory_order_acquire);
  Snapshot& snapshot = **free;
  // The list only grows, so slots keep their copy objects for reuse, and count tells how many are
  // current: after a save of five records, one of three leaves slots 3 and 4 in place but
  // unwritten.
  if (snapshot.records.size() < saveables.size()) snapshot.records.resize(saveables.size());
  snapshot.count = saveables.size();
  for (size_t i = 0; i < saveables.size(); ++i) {
    Snapshot::Record& record = snapshot.records[i];
    if (record.id != saveables[i].id) record.id = saveables[i].id;
    // A reused slot may still hold json from an earlier save, so Write chooses its source by this
    // flag.
    record.copied = saveables[i].participant->CopyRecord(record.copy);
    if (!record.copied) record.json = saveables[i].participant->Save();
  }
  snapshot.path = FilePath();
  snapshot.key = keys.saveScrambleKey;
  return *free;
}

void SaveManager::Write(const Snapshot& snapshot) {
  nlohmann::ordered_json tree = nlohmann::ordered_json::object();
  for (size_t i = 0; i < snapshot.count; ++i) {
    const Snapshot::Record& record = snapshot.records[i];
    tree[record.id] = record.copied ? record.copy->Record() : record.json;
  }
  // Invalid UTF-8 in a record is replaced; the default handler would throw and the save would not
  // be written.
  std::string text = tree.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string data = scrambled_text::Scramble(text, snapshot.key);

  const std::string& path = snapshot.path;
  const std::string temporary = path + ".tmp";
  const std::string backup = path + ".bak";
  std::string error;
  // The new text is on disk before any name changes; between the two renames only ".bak" exists and
  // it is complete, so the reader falls back to it.
  bool ok = engine::WriteFileDurably(temporary, data, &error) &&
            (!engine::FileExists(path) || engine::RenameDurably(path, backup, &error)) &&
            engine::RenameDurably(temporary, path, &error);
  if (!ok) engine::Log::Error(std::string(kSaveLog) + "cannot write " + path + ": " + error);
}

std::optional<nlohmann::json> SaveManager::ReadFile(const std::string& path, bool& damaged) const {
  // Stays false for a missing or unreadable file. Only content that does not unscramble to a JSON
  // object sets it, and only then does ReadTree move the file aside.
  damaged = false;
  if (!engine::FileExists(path)) return std::nullopt;
  std::string bytes;
  std::string error;
  if (!engine::ReadWholeFile(path, bytes, &error)) {
    engine::Log::Error(std::string(kSaveLog) + "cannot read " + path + ": " + error);
    return std::nullopt;
  }
  std::optional<nlohmann::json> tree = scrambled_text::Read(bytes, FrameworkKeys::Current().saveScrambleKey);
  if (!tree || !tree->is_object()) {
    damaged = true;
    return std::nullopt;
  }
  return tree;
}

void SaveManager::ReadTree() {
  if (loaded) return;
  // Set before anything can fail, so reading is tried once; after a failure loadedSave stays null
  // and LoadSave answers nothing.
  loaded = true;
  if (!FrameworkKeys::Current().ok) {
    engine::Log::Error(std::string(kSaveLog) + "no usable keys, the save file is not read");
    return;
  }
  const std::string path = FilePath();
  // The backup is tried when the main file is missing, unreadable or damaged, which covers a stop
  // between the two renames in Write.
  for (const std::string& candidate : {path, path + ".bak"}) {
    bool damaged = false;
    if (std::optional<nlohmann::json> tree = ReadFile(candidate, damaged)) {
      if (candidate != path) engine::Log::Warning(std::string(kSaveLog) + "loaded the previous save " + candidate);
      loadedSave = std::move(*tree);
      return;
    }
    if (damaged) {
      std::string aside = MoveDamagedFileAside(candidate, kSaveLog);
      engine::Log::Error(std::string(kSaveLog) + "damaged save " + candidate + " kept as " + aside);
    }
  }
}

std::optional<nlohmann::json> SaveManager::LoadSave(const ISaveable* participant) {
  if (!participant) return std::nullopt;
  return LoadSave(participant->SaveId());
}

std::optional<nlohmann::json> SaveManager::LoadSave(const std::string& saveId) {
  ReadTree();
  if (!loadedSave.is_object()) return std::nullopt;
  auto it = loadedSave.find(saveId);
  if (it == loadedSave.end()) return std::nullopt;
  return *it;
}

void SaveManager::OnApplicationPause(bool paused) {
  if (paused) Save();
}

// Starts no save of its own; OnSingletonDestroy is the hook that saves.
void SaveManager::OnApplicationQuit() { WaitForPendingWrites(); }

void SaveManager::OnSingletonDestroy() { Save(); }
