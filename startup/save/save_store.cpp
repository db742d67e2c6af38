#include "startup/save/save_store.h"

#include "engine/storage/file_io.h"
#include "startup/save/save_container.h"
#include "startup/save/save_file_format.h"
#include "startup/save/save_files.h"

using engine::Log;

namespace {
// Far beyond any real save; a larger file is not one of ours and is not read into memory.
constexpr size_t kMaxSaveFileBytes = size_t{16} << 20;
}  // namespace

struct SaveStore::FileCandidate {
  enum class State { Missing, Damaged, Sealed, Unsealed };
  std::string path;
  State state = State::Missing;
  uint64_t sequence = 0;
  GlobalSaveData data;
  std::string error;
  bool Complete() const { return state == State::Sealed || state == State::Unsealed; }
};

SaveStore::SaveStore(std::string directory) : directory_(std::move(directory)) {
  write_ = [](const std::string& dir, const std::string& text) {
    std::string error;
    if (save_files::WriteSaveFile(dir, text, &error)) return true;
    Log::Error("[Save Controller]: cannot write the save: " + error);
    return false;
  };
}

SaveStore::~SaveStore() { queue_.Wait(); }

void SaveStore::SetWriteFunction(WriteFunction write, bool allowsThreads) {
  queue_.Wait();
  if (write) write_ = std::move(write);
  allowsThreads_ = allowsThreads;
}

void SaveStore::StartEmpty(float clock) {
  content_.Init({}, clock);
  loaded_ = true;
}

void SaveStore::CreateClear(float clock) {
  // The files stay until the first save replaces them; that save must count as newer than they are.
  for (const char* name : {save_files::kTemporary, save_files::kSave, save_files::kBackup}) {
    FileCandidate file = ReadCandidate(name);
    if (file.state == FileCandidate::State::Sealed && file.sequence > sequence_) sequence_ = file.sequence;
  }
  StartEmpty(clock);
}

bool SaveStore::LoadFromText(std::string_view text, float clock, std::string* error) {
  SaveContainer box = OpenSaveContainer(text);
  if (box.state == ContainerState::Broken) {
    if (error) *error = box.error;
    return false;
  }
  GlobalSaveData data;
  std::string reason;
  if (!ParseGlobalSave(box.body, data, reason)) {
    if (error) *error = reason;
    return false;
  }
  content_.Init(std::move(data), clock);
  loaded_ = true;
  return true;
}

SaveStore::FileCandidate SaveStore::ReadCandidate(const char* name) const {
  FileCandidate file;
  file.path = save_files::PathOf(directory_, name);
  if (!engine::FileExists(file.path)) return file;
  file.state = FileCandidate::State::Damaged;
  std::string text;
  if (!engine::ReadRegularFile(file.path, kMaxSaveFileBytes, text, &file.error)) return file;
  SaveContainer box = OpenSaveContainer(text);
  if (box.state == ContainerState::Broken) {
    file.error = box.error;
    return file;
  }
  if (!ParseGlobalSave(box.body, file.data, file.error)) return file;
  file.state = box.state == ContainerState::Sealed ? FileCandidate::State::Sealed : FileCandidate::State::Unsealed;
  file.sequence = box.sequence;
  return file;
}

void SaveStore::Load(float clock) {
  if (loaded_) return;
  // Unsealed files come from older versions; among them an intact "save.tmp" is the newest, since a
  // finished write renames it away. Hence this order for equal rank.
  FileCandidate files[] = {ReadCandidate(save_files::kTemporary), ReadCandidate(save_files::kSave),
                           ReadCandidate(save_files::kBackup)};
  FileCandidate& temporary = files[0];
  FileCandidate& save = files[1];
  FileCandidate& backup = files[2];
  FileCandidate* best = nullptr;
  for (FileCandidate& file : files) {
    if (!file.Complete()) continue;
    if (file.sequence > sequence_) sequence_ = file.sequence;
    if (!best || (file.state == FileCandidate::State::Sealed &&
                  (best->state != FileCandidate::State::Sealed || file.sequence > best->sequence)))
      best = &file;
  }
  for (FileCandidate* file : {&save, &backup}) {
    if (file->state != FileCandidate::State::Damaged) continue;
    std::string aside = save_files::MoveAside(file->path);
    Log::Warning("[Save Controller]: cannot load " + file->path + " (" + file->error + ")" +
                 (aside.empty() ? std::string() : ", kept as " + aside));
  }
  // A "save.tmp" cut short is a write killed midway; the files before it are intact.
  if (temporary.state == FileCandidate::State::Damaged)
    Log::Info("[Save Controller]: ignored the unfinished write " + temporary.path + " (" + temporary.error + ")");

  if (!best) {
    if (save.state == FileCandidate::State::Missing && backup.state == FileCandidate::State::Missing)
      Log::Warning("[Save Controller]: no save file at " + save.path + ", starting a new save");
    else
      Log::Error("[Save Controller]: no loadable save in " + directory_ + ", starting a new save");
    StartEmpty(clock);
    return;
  }
  if (best == &backup) {
    Log::Warning("[Save Controller]: " + save.path + " is not the newest complete save, loaded the previous save " +
                 backup.path);
  } else if (best == &temporary) {
    // The last run died between the two renames of a write: finish them, so that the next write
    // (which starts by replacing "save.tmp") cannot lose this one.
    Log::Warning("[Save Controller]: loaded the finished write " + temporary.path + " that was not yet renamed");
    std::string error;
    if (!save_files::PromoteTemporary(directory_, &error))
      Log::Error("[Save Controller]: cannot rename the loaded " + temporary.path + ": " + error);
  }
  content_.Init(std::move(best->data), clock);
  loaded_ = true;
}

void SaveStore::KeepDamagedRecord(int hash, const std::string& text) const {
  const std::string base = save_files::PathOf(directory_, save_files::kSave) + ".record-" + std::to_string(hash);
  std::string error = "too many kept";
  for (int n = 1; n < 10000; ++n) {
    std::string path = base + ".corrupt-" + std::to_string(n);
    if (engine::FileExists(path)) continue;
    if (engine::WriteFileDurably(path, text, &error)) {
      Log::Warning("[Save Controller]: the text of record " + std::to_string(hash) + " as it was is kept as " + path);
      return;
    }
    break;
  }
  Log::Error("[Save Controller]: cannot keep the damaged record " + std::to_string(hash) + " beside the save (" +
             error + "); its text was: " + text);
}

void SaveStore::Write(SaveSnapshot& snapshot, uint64_t sequence) {
  std::string text = SerializeGlobalSave(snapshot.Data());
  SealSaveContainer(text, sequence);
  if (write_(directory_, text)) return;
  writeFailed_ = true;
  RaiseWriteProblem();
}

std::shared_ptr<SaveSnapshot> SaveStore::FreeSnapshot() {
  for (const auto& snapshot : snapshots_)
    if (snapshot.use_count() == 1) {
      // The write that held it let go of it last (a release); its changes are seen from here on.
      std::atomic_thread_fence(std::memory_order_acquire);
      return snapshot;
    }
  // Every kept one is still being written: one more, kept for later saves too.
  snapshots_.push_back(std::make_shared<SaveSnapshot>());
  return snapshots_.back();
}

void SaveStore::RaiseWriteProblem() {
  // Told once per run: a folder that cannot be written fails every later save too.
  if (!writeProblemRaised_.exchange(true)) writeProblem_ = true;
}

bool SaveStore::CheckWritable() {
  std::string error;
  if (engine::CanCreateFilesIn(directory_, &error)) return true;
  Log::Error("[Save Controller]: progress will not be kept: " + error);
  RaiseWriteProblem();
  return false;
}

bool SaveStore::Save(bool forceSave, bool useThreads, TimePoint now) {
  if (!loaded_) return false;
  bool retry = writeFailed_.exchange(false);
  if (!forceSave && !dirty_ && !retry) return false;
  std::shared_ptr<SaveSnapshot> snapshot = FreeSnapshot();
  content_.TakeSnapshot(*snapshot, now);
  // Saturates: a file edited to the largest sequence still ranks the newest write first, since of
  // equal sequences "save.tmp" and then "save" win.
  if (sequence_ < UINT64_MAX) ++sequence_;
  const uint64_t sequence = sequence_;
  if (useThreads && allowsThreads_) {
    // The records become text on the worker: the main thread only copies them.
    queue_.Submit([this, snapshot = std::move(snapshot), sequence] { Write(*snapshot, sequence); });
  } else {
    // Writes never overlap: a synchronous one waits for the one running.
    queue_.Wait();
    Write(*snapshot, sequence);
  }
  Log::Info("[Save Controller]: Game is saved!");
  dirty_ = false;
  return true;
}

void SaveStore::DeleteSaveFile() {
  queue_.Wait();
  if (save_files::DeleteSaveFiles(directory_)) Log::Info("[Save Controller]: save files deleted from " + directory_);
}
