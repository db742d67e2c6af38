#include "engine/platform/crash_handler.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

namespace engine {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kPathMax = 4096;
char gPath[kPathMax];
bool gInstalled = false;
struct sigaction gPrevious[sizeof kSignals / sizeof kSignals[0]];
// Room to run the handler when the crash is a stack overflow.
alignas(16) char gAltStack[1 << 16];

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "SIGNAL";
  }
}

void WriteText(int fd, const char* text) {
  size_t len = std::strlen(text);
  while (len > 0) {
    ssize_t n = write(fd, text, len);
    if (n <= 0) return;
    text += n;
    len -= static_cast<size_t>(n);
  }
}

void WriteInt(int fd, int v) {
  char buf[16];
  int i = sizeof buf - 1;
  buf[i] = '\0';
  bool negative = v < 0;
  unsigned u = negative ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
  do {
    buf[--i] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u && i > 1);
  if (negative) buf[--i] = '-';
  WriteText(fd, buf + i);
}

void OnFatalSignal(int sig, siginfo_t*, void*) {
  int fd = open(gPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) {
    WriteText(fd, "signal ");
    WriteInt(fd, sig);
    WriteText(fd, " ");
    WriteText(fd, SignalName(sig));
    WriteText(fd, "\n");
    void* frames[64];
    int n = backtrace(frames, 64);
    backtrace_symbols_fd(frames, n, fd);
    fsync(fd);
    close(fd);
  }
  // The handlers that were there before (the default action, or a sanitizer's report) take over,
  // for this signal and for any that follows (a sanitizer aborts after its report): the file keeps
  // the first one.
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
  raise(sig);
}

// "module(_ZN3fooEv+0x12) [0x...]" with the mangled name made readable.
std::string Demangle(const std::string& frame) {
  size_t open = frame.find('('), plus = frame.find('+', open == std::string::npos ? 0 : open);
  if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return frame;
  std::string mangled = frame.substr(open + 1, plus - open - 1);
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                    &std::free);
  if (status != 0 || !name) return frame;
  return frame.substr(0, open + 1) + name.get() + frame.substr(plus);
}

}  // namespace

bool InstallCrashHandler(const std::string& crashFilePath) {
  if (crashFilePath.empty() || crashFilePath.size() >= kPathMax) return false;
  // The handler only reads the path; it is written before the handler is armed.
  std::memcpy(gPath, crashFilePath.c_str(), crashFilePath.size() + 1);
  if (gInstalled) return true;
  // The first backtrace loads the unwinder, which must not happen inside the handler.
  void* warm[1];
  backtrace(warm, 1);
  stack_t ss{};
  ss.ss_sp = gAltStack;
  ss.ss_size = sizeof gAltStack;
  sigaltstack(&ss, nullptr);
  struct sigaction sa{};
  sa.sa_sigaction = &OnFatalSignal;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) sigaction(kSignals[i], &sa, &gPrevious[i]);
  gInstalled = true;
  return true;
}

void UninstallCrashHandler() {
  if (!gInstalled) return;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) sigaction(kSignals[i], &gPrevious[i], nullptr);
  gInstalled = false;
}

std::optional<CrashFile> ReadCrashFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::string word, line;
  CrashFile out;
  if (!(in >> word) || word != "signal" || !(in >> out.signal >> out.signalName)) return std::nullopt;
  std::getline(in, line);
  while (std::getline(in, line))
    if (!line.empty()) out.frames.push_back(Demangle(line));
  return out;
}

}  // namespace engine
