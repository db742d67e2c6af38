#pragma once
// Small file helpers for stores that must survive a crash at any moment. Failures are answered by the
// return value (with the reason in *error when given), never thrown.

#include <string>
#include <string_view>

namespace engine {

// Reads the whole file into out; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out, std::string* error = nullptr);

// Reads the file only when it is a regular file of at most maxBytes: a FIFO, a device or a folder is
// refused without waiting on it, and an oversized file without reading it.
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& out, std::string* error = nullptr);

bool FileExists(const std::string& path);

// Renames a file that could not be used to "<path>.corrupt-<n>" with the first unused n, so that no
// later write replaces it. Answers the new path, or empty (with the reason) when it stays.
std::string MoveAsideDamaged(const std::string& path, std::string* error = nullptr);

// Writes data to path (created or truncated) and flushes it to the disk before answering.
bool WriteFileDurably(const std::string& path, std::string_view data, std::string* error = nullptr);

// Renames from over to (replacing it) and flushes the directory so the new name survives a power cut.
bool RenameDurably(const std::string& from, const std::string& to, std::string* error = nullptr);

// Replaces path with data so that a reader sees either the old content or the new one, never a mix:
// a temporary file in the same directory is written, flushed, then renamed over path.
bool AtomicReplaceFile(const std::string& path, std::string_view data, std::string* error = nullptr);

// Removes path; a path that does not exist counts as removed.
bool RemoveFile(const std::string& path, std::string* error = nullptr);

// Whether a file can be made in dir: one is created and removed again.
bool CanCreateFilesIn(const std::string& dir, std::string* error = nullptr);

// Flushes the directory entry list of dir to the disk.
bool SyncDirectory(const std::string& dir, std::string* error = nullptr);

// The directory part of path ("." when it has none).
std::string DirectoryOf(const std::string& path);

}  // namespace engine
