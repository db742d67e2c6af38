#pragma once
// A hang-up (the terminal closed, or a session manager ending the game) ends the game the way a
// terminate request does: through the normal quit, which saves. Without this it kills the process.

namespace engine {

// Turns every later SIGHUP into a SIGTERM to this process, whatever SIGTERM's handler is then.
void TreatHangupAsTerminate();

}  // namespace engine
