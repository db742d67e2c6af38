/*
 * Wraps the POSIX file calls for reading whole files, writing them durably and swapping them in
 * place. Both readers open and vet a descriptor, then hand it to ReadToEnd, which closes it on
 * each path out. Replacing a file chains three flushed steps: the data goes to a temporary file,
 * the rename puts it over the target, and the directory is flushed last.
 */
#include "engine/storage/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace engine {

namespace {
// Answers false so that callers can return it directly. The error number is a parameter because a
// close before this call may change errno.
bool Fail(std::string* error, const std::string& what, const std::string& path, int err) {
  if (error) *error = what + " " + path + ": " + std::strerror(err);
  return false;
}

// Retries the calls a signal may interrupt.
template <class F>
auto Retry(F f) {
  decltype(f()) r;
  do {
    r = f();
  } while (r < 0 && errno == EINTR);
  return r;
}
}  // namespace

// "saves/a.dat" gives "saves", "/a.dat" gives "/" and "a.dat" gives ".".
std::string DirectoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// stat follows links, so a link to a missing target counts as absent, as does a path that cannot
// be inspected.
bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

namespace {
// Reads fd to its end and closes it; more than maxBytes (a file still growing) is a failure.
bool ReadToEnd(int fd, const std::string& path, size_t maxBytes, std::string& out, std::string* error) {
  char buffer[16384];
  for (;;) {
    ssize_t n = Retry([&] { return ::read(fd, buffer, sizeof buffer); });
    if (n < 0) {
      int err = errno;
      ::close(fd);
      out.clear();
      return Fail(error, "cannot read", path, err);
    }
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
    // Checked after the append, so out can pass the limit by up to one buffer before it is
    // emptied. With maxBytes 20000, a first read of 16384 passes and a second full one makes
    // 32768, which is refused.
    if (out.size() > maxBytes) {
      ::close(fd);
      out.clear();
      if (error) *error = path + " grew beyond the " + std::to_string(maxBytes) + " bytes allowed";
      return false;
    }
  }
  ::close(fd);
  return true;
}
}  // namespace

bool ReadWholeFile(const std::string& path, std::string& out, std::string* error) {
  out.clear();
  int fd = Retry([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
  if (fd < 0) return Fail(error, "cannot open", path, errno);
  struct stat st;
  // The size only saves reallocations: when it is zero or unknown the file is still read to its
  // end.
  if (::fstat(fd, &st) == 0 && st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  return ReadToEnd(fd, path, SIZE_MAX, out, error);
}

bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string* error) {
  out.clear();
  // Non-blocking, so that opening a FIFO does not wait for a writer.
  int fd = Retry([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); });
  if (fd < 0) return Fail(error, "cannot open", path, errno);
  struct stat st;
  // Inspects the open descriptor, not the path, so the file checked is the one read even if the
  // path is renamed meanwhile.
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    return Fail(error, "cannot inspect", path, err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (error) *error = path + " is not a regular file";
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    if (error)
      *error = path + " is " + std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes) +
               " allowed";
    return false;
  }
  out.reserve(static_cast<size_t>(st.st_size));
  return ReadToEnd(fd, path, maxBytes, out, error);
}

std::string MoveAsideDamaged(const std::string& path, std::string* error) {
  for (int n = 1; n < 10000; ++n) {
    std::string target = path + ".corrupt-" + std::to_string(n);
    struct stat st;
    // lstat also sees a dangling link as a taken name, where FileExists would not, and the rename
    // would then replace it.
    if (::lstat(target.c_str(), &st) == 0) continue;
    if (RenameDurably(path, target, error)) return target;
    return {};
  }
  if (error) *error = "too many damaged copies of " + path + " kept";
  return {};
}

bool WriteFileDurably(const std::string& path, std::string_view data, std::string* error) {
  int fd = Retry([&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); });
  if (fd < 0) return Fail(error, "cannot create", path, errno);
  size_t written = 0;
  while (written < data.size()) {
    // write may take fewer bytes than asked: of 10000 bytes with 4096 taken, the next round sends
    // the remaining 5904.
    ssize_t n = Retry([&] { return ::write(fd, data.data() + written, data.size() - written); });
    if (n < 0) {
      int err = errno;
      ::close(fd);
      return Fail(error, "cannot write", path, err);
    }
    written += static_cast<size_t>(n);
  }
  if (Retry([&] { return ::fsync(fd); }) != 0) {
    int err = errno;
    ::close(fd);
    return Fail(error, "cannot flush", path, err);
  }
  // Not retried on a signal, since Linux has released the descriptor by then and its number may
  // already belong to another file.
  if (::close(fd) != 0) return Fail(error, "cannot close", path, errno);
  return true;
}

bool SyncDirectory(const std::string& dir, std::string* error) {
  int fd = Retry([&] { return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) return Fail(error, "cannot open directory", dir, errno);
  int r = Retry([&] { return ::fsync(fd); });
  int err = errno;
  ::close(fd);
  // Some file systems cannot flush a directory; the rename itself has still happened.
  if (r != 0 && err != EINVAL && err != ENOTSUP) return Fail(error, "cannot flush directory", dir, err);
  return true;
}

bool RenameDurably(const std::string& from, const std::string& to, std::string* error) {
  if (::rename(from.c_str(), to.c_str()) != 0) return Fail(error, "cannot rename " + from + " to", to, errno);
  return SyncDirectory(DirectoryOf(to), error);
}

bool AtomicReplaceFile(const std::string& path, std::string_view data, std::string* error) {
  // The same name serves each call, so a file left by a crash is truncated and reused instead of
  // piling up.
  const std::string temporary = path + ".tmp";
  // The data must be on disk before the rename, or a power cut could leave the new name on
  // incomplete content.
  if (!WriteFileDurably(temporary, data, error)) {
    ::unlink(temporary.c_str());
    return false;
  }
  return RenameDurably(temporary, path, error);
}

bool CanCreateFilesIn(const std::string& dir, std::string* error) {
  std::string pattern = dir + "/.write-probe-XXXXXX";
  // mkstemp writes the name it chose into pattern, which is why the unlink below finds the right
  // file.
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) return Fail(error, "cannot create a file in", dir, errno);
  ::close(fd);
  ::unlink(pattern.c_str());
  return true;
}

bool RemoveFile(const std::string& path, std::string* error) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Fail(error, "cannot remove", path, errno);
  return true;
}

}  // namespace engine
