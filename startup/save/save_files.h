#pragma once
// The save files in the data directory and the order in which they are replaced, so that a crash at
// any instant leaves "save" or "save.bak" holding a complete last or previous save.

#include <string>

namespace save_files {

inline constexpr const char* kSave = "save";
inline constexpr const char* kBackup = "save.bak";
inline constexpr const char* kTemporary = "save.tmp";

std::string PathOf(const std::string& directory, const char* name);

// Writes "save.tmp" and flushes it, renames "save" to "save.bak", then "save.tmp" to "save".
// Between the two renames "save.tmp" and "save.bak" are complete; the loader takes the newer.
bool WriteSaveFile(const std::string& directory, const std::string& text, std::string* error = nullptr);

// The two renames of a write: "save" (when there is one) to "save.bak", then "save.tmp" to "save".
// Also finishes a write that was cut off between them.
bool PromoteTemporary(const std::string& directory, std::string* error = nullptr);

// Renames a file that could not be loaded to "<path>.corrupt-<n>" with the first unused n, so that
// no later save replaces it. Answers the new path, or empty when it could not be moved.
std::string MoveAside(const std::string& path);

// Removes "save", "save.bak" and "save.tmp" (files moved aside stay).
bool DeleteSaveFiles(const std::string& directory);

}  // namespace save_files
