#pragma once
// Writes a crash file when the process dies of a fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE,
// SIGILL): the signal and a backtrace, one frame a line as "module(symbol+offset) [address]". The
// handler does only async-signal-safe work (open, write, backtrace_symbols_fd, close) on its own
// stack, then hands the signal to the handler that was there before (the default action ends the
// process; a sanitizer prints its report).

#include <optional>
#include <string>
#include <vector>

namespace engine {

// Arms the handler for the whole process; a later call moves the file.
bool InstallCrashHandler(const std::string& crashFilePath);
// Puts the earlier handlers back.
void UninstallCrashHandler();

struct CrashFile {
  int signal = 0;
  std::string signalName;
  std::vector<std::string> frames;  // symbolised (demangled where a name is known)
};
// Reads a crash file the handler wrote; nothing when there is none or it is not one.
std::optional<CrashFile> ReadCrashFile(const std::string& path);

}  // namespace engine
