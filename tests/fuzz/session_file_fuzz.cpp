// Any bytes given as a recorded session: the reader accepts them or refuses them with a reason,
// and an accepted session writes back to a file that reads as the same session. The bytes are also
// tried with their checksum made right, so that the fields behind it are reached.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "startup/replay/session_file.h"
#include "startup/replay/state_hasher.h"

namespace {
void Check(const std::string& text) {
  SessionFile session;
  std::string reason = SessionFile::FromJson(text, "0.1.0", session);
  if (!reason.empty()) return;
  SessionFile again;
  if (!SessionFile::FromJson(session.ToJson(), "0.1.0", again).empty() || !(again == session)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  Check(text);
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_object()) {
    doc.erase("checksum");
    StateHasher h;
    h.Text(doc.dump());
    doc["checksum"] = HashText(h.Value());
    Check(doc.dump());
  }
  return 0;
}
