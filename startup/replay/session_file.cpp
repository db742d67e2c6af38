/*
 * Turns a session into JSON text and back, refusing text that is not exactly what this build can
 * replay. Writing collects the lists, adds a checksum over the rest and prints one entry a line.
 * Reading goes from the outside in: format, version, checksum, build, then each field, so the
 * reason given is the most basic one that applies. Problems travel as strings, with an empty one
 * meaning success. The hash list sets the session's length, and the frame stamps of input, app
 * events and clock readings are checked against it.
 */
#include "startup/replay/session_file.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "startup/replay/state_hasher.h"

using nlohmann::json;

namespace {

const char* AppEventName(SessionAppEvent::Kind kind) {
  switch (kind) {
    case SessionAppEvent::Kind::Focus: return "focus";
    case SessionAppEvent::Kind::Pause: return "pause";
    case SessionAppEvent::Kind::Size: return "size";
  }
  return "focus";
}

// Takes the document by value, so the caller's copy keeps its checksum field. The hash covers the
// compact dump, whose keys the JSON library sorts, not the file's own text; layout and key order
// therefore do not affect it.
uint64_t Checksum(json doc) {
  doc.erase("checksum");
  StateHasher h;
  h.Text(doc.dump());
  return h.Value();
}

// The inverse of HashText: exactly 16 lower-case hex digits. Each digit shifts the value by four
// bits, so a text ending in "1f" after zeros gives 1 * 16 + 15 = 31. On failure out may hold a
// partial value.
bool ParseHash(const json& j, uint64_t& out) {
  if (!j.is_string()) return false;
  const std::string s = j;
  if (s.size() != 16) return false;
  out = 0;
  for (char c : s) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    out = out << 4 | static_cast<uint64_t>(d);
  }
  return true;
}

bool IsInt(const json& j) { return j.is_number_integer(); }

// A coordinate or duration a float holds; a larger one is no value this game writes.
bool IsSmallNumber(const json& j) {
  if (!j.is_number()) return false;
  double v = j.get<double>();
  return v >= -1e7 && v <= 1e7;
}

// Reads the content of a document whose checksum and version have been checked; a field that does
// not fit is named in the answer.
std::string ReadContent(const json& doc, SessionFile& s) {
  auto bad = [](const char* what) { return std::string("damaged: ") + what + " is malformed"; };
  if (!doc.contains("screen") || !doc["screen"].is_array() || doc["screen"].size() != 2 || !IsInt(doc["screen"][0]) ||
      !IsInt(doc["screen"][1]))
    return bad("screen");
  s.width = doc["screen"][0];
  s.height = doc["screen"][1];
  if (s.width <= 0 || s.height <= 0 || s.width > 16384 || s.height > 16384) return bad("screen");
  // The value must be written as a float: 1.0 passes this test, while a plain 1 is refused.
  if (!doc.contains("frameTime") || !doc["frameTime"].is_number_float() || !IsSmallNumber(doc["frameTime"]))
    return bad("frameTime");
  s.frameTime = doc["frameTime"].get<float>();
  if (!(s.frameTime > 0 && s.frameTime <= 1)) return bad("frameTime");
  const json* seeds = doc.contains("seeds") ? &doc["seeds"] : nullptr;
  // Unsigned, so a negative seed is refused while the full 64-bit range is accepted.
  if (!seeds || !seeds->is_object() || !seeds->contains("gameplay") || !(*seeds)["gameplay"].is_number_unsigned() ||
      !seeds->contains("cosmetic") || !(*seeds)["cosmetic"].is_number_unsigned())
    return bad("seeds");
  s.gameplaySeed = (*seeds)["gameplay"];
  s.cosmeticSeed = (*seeds)["cosmetic"];

  if (!doc.contains("hashes") || !doc["hashes"].is_array()) return bad("hashes");
  for (const json& h : doc["hashes"]) {
    uint64_t v;
    if (!ParseHash(h, v)) return bad("hashes");
    s.frameHashes.push_back(v);
  }
  // The hashes are read before the lists below because their count bounds every frame stamp.
  const int frames = s.Frames();
  int last = 0;
  // Accepts an entry whose first element is a frame inside the session and not before the previous
  // entry's. With 100 frames, stamps 3, 3, 99 pass; 100 is out of range, and 2 after 3 is out of
  // order. Replay relies on this order, since it walks the app events once, front to back.
  auto stamp = [&](const json& e) -> bool {
    if (!e.is_array() || e.empty() || !IsInt(e[0])) return false;
    int f = e[0];
    if (f < last || f >= frames) return false;
    last = f;
    return true;
  };

  if (!doc.contains("input") || !doc["input"].is_array()) return bad("input");
  for (const json& e : doc["input"]) {
    // The stamp and size tests come first, so the later elements are looked at only in an array
    // known to hold them.
    if (!stamp(e) || e.size() != 4 || !e[1].is_string() || !IsSmallNumber(e[2]) || !IsSmallNumber(e[3]))
      return bad("input");
    const std::string type = e[1];
    engine::PointerEventType t;
    if (type == "move")
      t = engine::PointerEventType::Move;
    else if (type == "down")
      t = engine::PointerEventType::Down;
    else if (type == "up")
      t = engine::PointerEventType::Up;
    else
      return bad("input");
    s.input.Add(e[0], {t, {e[2].get<float>(), e[3].get<float>()}});
  }

  // Each list starts over from frame 0; without the reset, its first entry would be compared with
  // the last input event.
  last = 0;
  if (!doc.contains("app") || !doc["app"].is_array()) return bad("app");
  for (const json& e : doc["app"]) {
    if (!stamp(e) || e.size() < 3 || !e[1].is_string() || !IsInt(e[2])) return bad("app");
    SessionAppEvent a;
    a.frame = e[0];
    const std::string kind = e[1];
    a.a = e[2];
    if (kind == "focus" || kind == "pause") {
      // A focus or pause event has three elements and a flag of 0 or 1; a size event has four, the
      // last two being width and height.
      if (e.size() != 3 || (a.a != 0 && a.a != 1)) return bad("app");
      a.kind = kind == "focus" ? SessionAppEvent::Kind::Focus : SessionAppEvent::Kind::Pause;
    } else if (kind == "size") {
      if (e.size() != 4 || !IsInt(e[3])) return bad("app");
      a.kind = SessionAppEvent::Kind::Size;
      a.b = e[3];
      if (a.a <= 0 || a.b <= 0 || a.a > 16384 || a.b > 16384) return bad("app");
    } else {
      return bad("app");
    }
    s.app.push_back(a);
  }

  last = 0;
  if (!doc.contains("clock") || !doc["clock"].is_array()) return bad("clock");
  for (const json& e : doc["clock"]) {
    if (!stamp(e) || e.size() != 2 || !IsInt(e[1])) return bad("clock");
    s.clock.push_back({e[0], e[1].get<int64_t>()});
  }
  return "";
}

}  // namespace

std::string HashText(uint64_t hash) {
  // Sixteen digits and the terminator. The zero padding matters, since ParseHash refuses anything
  // shorter: 31 becomes "000000000000001f".
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::string SessionFile::ToJson() const {
  json input = json::array();
  for (const auto& e : this->input.Events())
    input.push_back({e.frame, engine::PointerEventTypeName(e.event.type), e.event.position.x, e.event.position.y});
  json appEvents = json::array();
  for (const auto& e : app) {
    json item = {e.frame, AppEventName(e.kind), e.a};
    if (e.kind == SessionAppEvent::Kind::Size) item.push_back(e.b);
    appEvents.push_back(item);
  }
  json readings = json::array();
  for (const auto& r : clock) readings.push_back({r.frame, r.ns});
  json hashes = json::array();
  for (uint64_t h : frameHashes) hashes.push_back(HashText(h));
  json doc = {{"format", kFormat},
              {"version", kVersion},
              {"build", build},
              {"screen", {width, height}},
              {"frameTime", frameTime},
              {"seeds", {{"gameplay", gameplaySeed}, {"cosmetic", cosmeticSeed}}},
              {"input", input},
              {"app", appEvents},
              {"clock", readings},
              {"hashes", hashes},
              {"endHash", HashText(EndHash())}};
  // Added once all other fields are in place, so it covers them all, endHash included.
  doc["checksum"] = HashText(Checksum(doc));
  // One entry a line keeps the files readable and their diffs small.
  std::string text = "{\n";
  bool first = true;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (!first) text += ",\n";
    first = false;
    text += json(it.key()).dump() + ": ";
    // The screen pair stays on one line, as do empty arrays.
    if (it->is_array() && !it->empty() && it.key() != "screen") {
      text += "[\n";
      for (size_t i = 0; i < it->size(); ++i) text += "  " + (*it)[i].dump() + (i + 1 < it->size() ? ",\n" : "\n");
      text += "]";
    } else {
      text += it->dump();
    }
  }
  return text + "\n}\n";
}

std::string SessionFile::FromJson(const std::string& text, const std::string& expectedBuild, SessionFile& out) {
  // Exceptions are turned off, so bad text yields a discarded value instead of a throw.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return "damaged: not a JSON object";
  if (!doc.contains("format") || doc["format"] != kFormat) return "not a recorded session of this game";
  if (!doc.contains("version") || !doc["version"].is_number_integer()) return "damaged: no format version";
  // Tested before the checksum, so a file of another version is reported as such and not as
  // damaged.
  if (doc["version"] != kVersion)
    return "format version " + doc["version"].dump() + " is not the one this build reads (" +
           std::to_string(kVersion) + ")";
  uint64_t checksum;
  if (!doc.contains("checksum") || !ParseHash(doc["checksum"], checksum) || checksum != Checksum(doc))
    return "damaged: the checksum does not match the content";
  if (!doc.contains("build") || !doc["build"].is_string()) return "damaged: build is malformed";
  const std::string build = doc["build"];
  if (build != expectedBuild) return "recorded by build " + build + ", this is build " + expectedBuild;
  // Filled separately and moved to out only at the end, so a refusal at any step leaves the
  // caller's session as it was.
  SessionFile s;
  s.build = build;
  std::string problem = ReadContent(doc, s);
  if (!problem.empty()) return problem;
  uint64_t end;
  // endHash repeats the last frame hash, or 0 for a session without frames, and must agree with
  // the list.
  if (!doc.contains("endHash") || !ParseHash(doc["endHash"], end) || end != s.EndHash())
    return "damaged: endHash is malformed";
  out = std::move(s);
  return "";
}

bool SessionFile::Save(const std::string& path) const {
  std::ofstream f(path, std::ios::binary);
  f << ToJson();
  // Closing flushes the buffer, so a write that fails only then still shows in the result.
  f.close();
  return static_cast<bool>(f);
}

std::string SessionFile::Load(const std::string& path, const std::string& expectedBuild, SessionFile& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return "cannot read " + path;
  std::stringstream ss;
  ss << f.rdbuf();
  return FromJson(ss.str(), expectedBuild, out);
}
