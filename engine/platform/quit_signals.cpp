/*
 * Registers a process-wide SIGHUP handler that sends SIGTERM to its own process, with SA_RESTART
 * so that interrupted restartable system calls resume.
 */
#include "engine/platform/quit_signals.h"

#include <signal.h>
#include <unistd.h>

namespace engine {

namespace {
// Only async-signal-safe calls here.
void ForwardHangup(int) { ::kill(::getpid(), SIGTERM); }
}  // namespace

void TreatHangupAsTerminate() {
  struct sigaction action {};
  action.sa_handler = ForwardHangup;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGHUP, &action, nullptr);
}

}  // namespace engine
