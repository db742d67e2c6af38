#include "startup/save/save_files.h"

#include "engine/core/log.h"
#include "engine/storage/file_io.h"

namespace save_files {

std::string PathOf(const std::string& directory, const char* name) { return directory + "/" + name; }

bool WriteSaveFile(const std::string& directory, const std::string& text, std::string* error) {
  const std::string temporary = PathOf(directory, kTemporary);
  // The new text is on disk before any name changes, so a crash here leaves both old files as they were.
  if (!engine::WriteFileDurably(temporary, text, error)) return false;
  return PromoteTemporary(directory, error);
}

bool PromoteTemporary(const std::string& directory, std::string* error) {
  const std::string save = PathOf(directory, kSave);
  // "save" may be missing: a first save, or the last run died between the two renames.
  if (engine::FileExists(save) && !engine::RenameDurably(save, PathOf(directory, kBackup), error)) return false;
  return engine::RenameDurably(PathOf(directory, kTemporary), save, error);
}

std::string MoveAside(const std::string& path) {
  std::string error;
  std::string target = engine::MoveAsideDamaged(path, &error);
  if (target.empty()) engine::Log::Error("[Save Controller]: cannot move aside " + path + ": " + error);
  return target;
}

bool DeleteSaveFiles(const std::string& directory) {
  bool ok = true;
  for (const char* name : {kSave, kBackup, kTemporary}) {
    std::string error;
    if (!engine::RemoveFile(PathOf(directory, name), &error)) {
      engine::Log::Error("[Save Controller]: " + error);
      ok = false;
    }
  }
  if (ok) engine::SyncDirectory(directory);
  return ok;
}

}  // namespace save_files
