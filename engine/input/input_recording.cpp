/*
 * Converts a recording to and from JSON, as text or as a file. Save writes what ToJson returns and
 * Load hands the whole file to FromJson, so the format and its checks sit in that pair. FromJson
 * accepts exactly the strings PointerEventTypeName produces, so the two have to change together.
 */
#include "engine/input/input_recording.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"

namespace engine {

const char* PointerEventTypeName(PointerEventType type) {
  switch (type) {
    case PointerEventType::Move: return "move";
    case PointerEventType::Down: return "down";
    case PointerEventType::Up: return "up";
  }
  return "move";
}

std::string InputRecording::ToJson() const {
  nlohmann::json events = nlohmann::json::array();
  for (const auto& e : events_)
    events.push_back({{"frame", e.frame},
                      {"type", PointerEventTypeName(e.event.type)},
                      {"x", e.event.position.x},
                      {"y", e.event.position.y}});
  return nlohmann::json{{"version", 1}, {"events", events}}.dump(1);
}

bool InputRecording::FromJson(const std::string& text, InputRecording& out) {
  // With exceptions turned off, bad text comes back as a discarded value; the text of an empty
  // file does too.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) {
    Log::Error("[Input]: recording is not valid JSON with an events list");
    return false;
  }
  InputRecording result;
  int lastFrame = 0;
  for (const auto& e : doc["events"]) {
    // The order of the checks counts, as value() throws on anything but an object. A missing x
    // falls back to null, which is not a number, so one test covers both missing and mistyped.
    if (!e.is_object() || !e.contains("frame") || !e["frame"].is_number_integer() || !e.contains("type") ||
        !e["type"].is_string() || !e.value("x", nlohmann::json()).is_number() ||
        !e.value("y", nlohmann::json()).is_number()) {
      Log::Error("[Input]: malformed recorded event");
      return false;
    }
    std::string type = e["type"];
    PointerEventType t;
    if (type == "move")
      t = PointerEventType::Move;
    else if (type == "down")
      t = PointerEventType::Down;
    else if (type == "up")
      t = PointerEventType::Up;
    else {
      Log::Error("[Input]: unknown recorded event type " + type);
      return false;
    }
    int frame = e["frame"];
    // Equal frames pass, backward ones do not: 3, 3, 5 loads, while 3, 5, 4 fails, as does a
    // negative first frame. InputPlayer::Feed walks the list once and would play that 4 on frame
    // 5.
    if (frame < lastFrame) {
      Log::Error("[Input]: recorded events are not in frame order");
      return false;
    }
    lastFrame = frame;
    result.Add(frame, {t, {e["x"].get<float>(), e["y"].get<float>()}});
  }
  out = std::move(result);
  return true;
}

bool InputRecording::Save(const std::string& path) const {
  std::ofstream f(path);
  if (!f) {
    Log::Error("[Input]: cannot write recording " + path);
    return false;
  }
  f << ToJson();
  return static_cast<bool>(f);
}

bool InputRecording::Load(const std::string& path, InputRecording& out) {
  std::ifstream f(path);
  if (!f) {
    Log::Error("[Input]: cannot read recording " + path);
    return false;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  return FromJson(ss.str(), out);
}

}  // namespace engine
