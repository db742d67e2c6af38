#pragma once
// One game per data folder: an exclusive lock (flock) on "game.lock" in the folder, held for as long
// as the object lives. Two games on one folder would write the same save files. The system drops the
// lock when the holder ends, however it ends, so a crashed game never blocks the next start.

#include <string>

namespace engine {

class DataFolderLock {
 public:
  static constexpr const char* kFileName = "game.lock";
  enum class Status {
    Held,         // this process holds the lock
    InUse,        // another process holds it
    Unavailable,  // the lock file cannot be made (a folder that cannot be written): nothing to guard
  };

  explicit DataFolderLock(const std::string& directory);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  Status status() const { return status_; }
  const std::string& Path() const { return path_; }
  // Why the lock is unavailable.
  const std::string& Error() const { return error_; }

 private:
  std::string path_;
  std::string error_;
  Status status_ = Status::Unavailable;
  int fd_ = -1;
};

}  // namespace engine
