/*
 * Turns level files into checked LevelData records, fills the database's slots from them, and
 * writes records back as text. A file's bytes are read under a size limit, scanned for nesting and
 * syntax, built into a JSON tree and copied field by field into a record, which is then checked
 * against the board and the plank shapes. A Where carries the file name, level number, error
 * counts and failure flag through the helpers of each pass, so that one run can list several
 * errors. The caller's record is replaced only when both passes succeed, while the database keeps
 * a slot for a refused entry.
 */
#include "puzzle/level/level_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/platform/asset_path.h"
#include "puzzle/level/board_geometry.h"
#include "puzzle/level/plank_shapes.h"

using nlohmann::json;
using engine::Vec2;
using engine::Vec3;

namespace {

// Errors listed for a whole level before the rest are only counted, and lines that count them.
constexpr int kMaxErrorSummaryLines = 4;
// Comes to 16 - 4 = 12. Finish adds at most three lines for single stages and one for the rest, so
// a pass stays within 12 + 3 + 1 = 16 lines.
constexpr int kMaxErrorsListedPerLevel = kMaxErrorLinesPerLevel - kMaxErrorSummaryLines;

// Collects errors with the location prefix "<file>: level <n>, stage <s>, <item>: <reason>". Stages
// are passed from 0 and shown from 1; -1 is the level itself. Past a few errors in one stage the
// rest are counted and told in one line, so a hostile file cannot flood the log.
struct Where {
  // The file name and the error list are held by reference, so both must outlive the Where.
  const std::string& file;
  int level;
  std::vector<std::string>& errors;
  // Set by Add even when an error is only counted, so the verdict on a level does not depend on
  // how many lines were listed.
  bool failed = false;
  int listed = 0;
  // Both maps are keyed by stage, with -1 for the level itself. A std::map iterates in key order,
  // so Finish tells the level's own errors first and then those of the stages in turn.
  std::map<int, int> perStage;
  std::map<int, int> unlisted;

  std::string Prefix(int stage) const {
    std::string line = file + ": level " + std::to_string(level);
    if (stage >= 0) line += ", stage " + std::to_string(stage + 1);
    return line;
  }
  void Add(int stage, const std::string& item, const std::string& reason) {
    failed = true;
    int& n = perStage[stage];
    // Two limits apply. A stage with five errors lists three and counts two; once four stages have
    // listed three each, the level's 12 are used up and a fifth stage's errors are all counted.
    if (n >= kMaxErrorsListedPerStage || listed >= kMaxErrorsListedPerLevel) {
      ++unlisted[stage];
      return;
    }
    ++n;
    ++listed;
    std::string line = Prefix(stage);
    if (!item.empty()) line += ", " + item;
    line += ": " + reason;
    errors.push_back(std::move(line));
  }
  // Tells the counted errors, by stage for the first few; call once when the level is done.
  void Finish() {
    // With uncounted lines left for stages 1 to 5, stages 1, 2 and 3 get a line each and the
    // numbers of 4 and 5 are added into the one last line.
    int lines = 0, rest = 0;
    for (const auto& [stage, n] : unlisted) {
      if (lines++ < kMaxErrorSummaryLines - 1)
        errors.push_back(Prefix(stage) + ": " + std::to_string(n) + " more error" + (n == 1 ? "" : "s") + " not listed");
      else
        rest += n;
    }
    if (rest > 0) errors.push_back(Prefix(-1) + ": " + std::to_string(rest) + " more errors in later stages not listed");
    unlisted.clear();
  }
};

std::string Numbered(const char* what, size_t index) { return std::string(what) + " " + std::to_string(index + 1); }

// A value as a message shows it, bounded in length whatever the file holds.
std::string Describe(const json& v) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if (s.size() > 40) s = s.substr(0, 40) + "...";
    // The cut above counts bytes and may split a UTF-8 character. The replace handler puts a
    // substitute character there; the default strict handler would throw from inside the error
    // report.
    return json(s).dump(-1, ' ', false, json::error_handler_t::replace);
  }
  if (v.is_number() || v.is_boolean() || v.is_null()) return v.dump();
  // Arrays and objects are named by type only, such as "(array)", because their text could be as
  // long as the file.
  return std::string("(") + v.type_name() + ")";
}

// A first pass over the text that builds nothing: it stops at the first container nested too deep,
// or at a syntax error with its position. Only text that passes is parsed into a tree, so no deep
// tree is ever built (or destroyed or dumped recursively). nlohmann's parser callback would also cap
// the depth, but its tree builder rescans the parent at the end of every object, which is quadratic
// in a long array of objects.
class JsonCheck : public nlohmann::json_sax<json> {
 public:
  bool tooDeep = false;
  bool syntaxError = false;
  size_t errorByte = 0;
  std::string errorText;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool key(string_t&) override { return true; }
  bool start_object(std::size_t) override { return Enter(); }
  bool end_object() override { return Leave(); }
  bool start_array(std::size_t) override { return Enter(); }
  bool end_array() override { return Leave(); }
  // Returning false ends the scan. The details are kept here because sax_parse itself returns a
  // bare false, both for a syntax error and for a refusal by Enter.
  bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception& e) override {
    syntaxError = true;
    errorByte = position;
    errorText = e.what();
    return false;
  }

 private:
  bool Enter() {
    // Sixteen open containers pass and the seventeenth stops the scan. Leave lowers the count
    // again, so it is nesting that is limited, not the number of containers.
    if (++depth_ <= kMaxJsonDepth) return true;
    tooDeep = true;
    return false;
  }
  bool Leave() {
    --depth_;
    return true;
  }
  int depth_ = 0;
};

std::string SyntaxError(const std::string& text, size_t byte, const std::string& what) {
  size_t end = std::min<size_t>(byte > 0 ? byte - 1 : 0, text.size());
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < end; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  // The library's own text after its position, e.g. "syntax error while parsing value - ...".
  size_t column = what.find("column ");
  // Searching for ": " only after "column " skips the library's own position, which would repeat
  // the one built below. If either mark is absent, the whole text is used.
  size_t colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
  std::string why = colon == std::string::npos ? what : what.substr(colon + 2);
  if (why.size() > 160) why = why.substr(0, 160) + "...";
  return "JSON syntax error at line " + std::to_string(line) + ", column " + std::to_string(end - lineStart + 1) +
         ": " + why;
}

// Scans the text with JsonCheck first and builds the tree in a second parse only if the scan
// passes. The flags in the check tell which reason to give; a library exception from either step
// becomes a reason too, so callers need only test the result.
bool ParseJson(const std::string& text, json& out, std::string& reason) {
  try {
    JsonCheck check;
    if (!json::sax_parse(text, &check)) {
      if (check.tooDeep)
        reason = "the JSON nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
      else if (check.syntaxError)
        reason = SyntaxError(text, check.errorByte, check.errorText);
      else
        reason = "not readable as JSON";
      return false;
    }
    out = json::parse(text);
    return true;
  } catch (const json::exception& e) {
    reason = std::string("not readable as JSON: ") + e.what();
  }
  return false;
}

// Accepts integers and fractions up to 1e6 in size. The range is tested as a double before
// narrowing, and out keeps its old value on failure.
bool ReadNumber(const json& v, float& out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > 1e6) return false;
  out = static_cast<float>(d);
  return true;
}

// An integer within [lo, hi]; larger values are refused rather than wrapped.
bool ReadInt(const json& v, int lo, int hi, int& out) {
  if (!v.is_number_integer()) return false;
  // Must come before the signed read: 18446744073709551615 would turn into -1 as an int64_t and
  // could pass a range that includes -1. The cast of hi requires hi to be at least 0. A number
  // written as 5.0 is not an integer to the library and was refused above.
  if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(hi)) return false;
  int64_t i = v.get<int64_t>();
  if (i < lo || i > hi) return false;
  out = static_cast<int>(i);
  return true;
}

// A third number may be left out and is then 0. The numbers are gathered in f first, so out
// changes only when all of them are good.
bool ReadVec3Value(const json& v, const std::string& what, Vec3& out, Where& w, int stage, const std::string& item) {
  if (!v.is_array() || v.size() < 2 || v.size() > 3) {
    w.Add(stage, item, what + " must be an array of 2 or 3 numbers");
    return false;
  }
  float f[3] = {0, 0, 0};
  for (size_t i = 0; i < v.size(); ++i) {
    if (!ReadNumber(v[i], f[i])) {
      w.Add(stage, item, what + " holds a value that is not a finite number");
      return false;
    }
  }
  out = {f[0], f[1], f[2]};
  return true;
}

// False has two meanings: a missing optional field, which reports nothing and leaves the default
// in out, or a bad value, which has been reported through w.
bool ReadVec3(const json& node, const char* field, Vec3& out, bool required, Where& w, int stage,
              const std::string& item) {
  auto it = node.find(field);
  if (it == node.end()) {
    if (required) w.Add(stage, item, std::string("'") + field + "' is missing");
    return false;
  }
  return ReadVec3Value(*it, std::string("'") + field + "'", out, w, stage, item);
}

// An absent toggle, or an absent member of it, keeps its default and counts as success. False is
// returned only after an error was added.
template <class T>
bool ReadToggle(const json& node, const char* field, ToggleType<T>& out, Where& w, int stage) {
  auto it = node.find(field);
  if (it == node.end()) return true;
  if (!it->is_object()) {
    w.Add(stage, field, "must be an object {\"enabled\": bool, \"value\": number}");
    return false;
  }
  if (auto e = it->find("enabled"); e != it->end()) {
    if (!e->is_boolean()) {
      w.Add(stage, field, "'enabled' must be true or false");
      return false;
    }
    out.enabled = e->get<bool>();
  }
  if (auto v = it->find("value"); v != it->end()) {
    float f = 0;
    if (!ReadNumber(*v, f)) {
      w.Add(stage, field, "'value' is not a finite number");
      return false;
    }
    // For an integer T the cast drops the fraction, so 2.9 becomes 2. ReadNumber has already
    // limited the value to 1e6 in size, so it fits an int.
    out.value = static_cast<T>(f);
  }
  return true;
}

// The board is flat: only the z angle and the x and y parts of position and scale take part in the
// geometry.
PlankPose PoseOf(const PlankLevelData& p) {
  return {p.position.xy(), p.rotation.z, {p.scale.x, p.scale.y}};
}

// Points on the board by grid cell of the match distance: a point's matches lie in its cell or the
// eight around it. Only points without a match are kept, and those lie at least the match distance
// apart, so a cell never holds more than a few and every look-up is short.
class SpotGrid {
 public:
  // Index of a kept point within the match distance of p, else -1 (and p is kept as `index`).
  int FindOrAdd(Vec2 p, int index) {
    int64_t cx = Cell(p.x), cy = Cell(p.y);
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy) {
        // Two far cells may share a key. That only adds candidates to the list, since the distance
        // test below decides what matches.
        auto it = cells_.find(Key(cx + dx, cy + dy));
        if (it == cells_.end()) continue;
        for (const auto& [q, i] : it->second)
          if (Vec2::Distance(p, q) < kHoleMatchDistance) return i;
      }
    cells_[Key(cx, cy)].push_back({p, index});
    return -1;
  }

 private:
  static int64_t Cell(float v) {
    double c = std::floor(static_cast<double>(v) / kHoleMatchDistance);
    // The clamp keeps the quotient within what int64_t can hold, as converting a larger double is
    // undefined, and leaves room for the +1 and -1 steps of the search.
    return static_cast<int64_t>(std::clamp(c, -1e15, 1e15));
  }
  static uint64_t Key(int64_t x, int64_t y) {
    return static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(y);
  }
  std::unordered_map<uint64_t, std::vector<std::pair<Vec2, int>>> cells_;
};

// Copies one stage from JSON and checks form only; ValidateStage judges the geometry later. A bad
// hole or plank is reported and skipped, so the lists may be shorter than the file's, which is
// harmless because any error here makes ParseLevel refuse the level.
void ParseStage(const json& node, int s, StageData& stage, Where& w) {
  if (!node.is_object()) {
    w.Add(s, "", "a stage must be an object");
    return;
  }
  if (!ReadToggle(node, "timerOverride", stage.timerOverride, w, s)) return;
  if (auto it = node.find("holePositions"); it != node.end()) {
    if (!it->is_array()) {
      w.Add(s, "holePositions", "must be an array");
    } else {
      for (size_t i = 0; i < it->size(); ++i) {
        const json& h = (*it)[i];
        // Numbered from the position in the file, not in the filled list, so messages stay right
        // after an entry was skipped.
        std::string item = Numbered("hole", i);
        if (!h.is_object()) {
          w.Add(s, item, "must be an object");
          continue;
        }
        HoleData hole;
        if (!ReadVec3(h, "position", hole.position, true, w, s, item)) continue;
        if (auto hs = h.find("hasScrew"); hs != h.end()) {
          if (!hs->is_boolean()) {
            w.Add(s, item, "'hasScrew' must be true or false");
            continue;
          }
          hole.hasScrew = hs->get<bool>();
        }
        stage.holePositions.push_back(hole);
      }
    }
  }
  auto planks = node.find("planksData");
  if (planks == node.end() || !planks->is_array()) {
    w.Add(s, "planksData", "must be an array of planks");
    return;
  }
  for (size_t i = 0; i < planks->size(); ++i) {
    const json& p = (*planks)[i];
    std::string item = Numbered("plank", i);
    if (!p.is_object()) {
      w.Add(s, item, "must be an object");
      continue;
    }
    PlankLevelData plank;
    auto type = p.find("plankType");
    std::optional<PlankType> t;
    int typeValue = 0;
    // A type may be given by name or by number. ReadInt fails on a string, so at most one of these
    // two lines sets t, and t stays empty for a missing or unknown type.
    if (type != p.end() && type->is_string()) t = ParsePlankType(type->get<std::string>());
    if (type != p.end() && ReadInt(*type, 0, 1000, typeValue)) t = PlankTypeFromInt(typeValue);
    if (!t) {
      w.Add(s, item, "unknown plank type " + (type == p.end() ? std::string("(missing)") : Describe(*type)));
      continue;
    }
    plank.plankType = *t;
    if (auto l = p.find("plankLayer"); l != p.end()) {
      if (!ReadInt(*l, 0, 32, plank.plankLayer)) {
        w.Add(s, item, "'plankLayer' must be an integer from 0 to 32");
        continue;
      }
    }
    if (!ReadVec3(p, "position", plank.position, true, w, s, item)) continue;
    // The results of these two are ignored on purpose: a missing rotation stays at its default and
    // a missing scale at 1, while a malformed one has already set w.failed.
    ReadVec3(p, "rotation", plank.rotation, false, w, s, item);
    ReadVec3(p, "scale", plank.scale, false, w, s, item);
    if (auto holes = p.find("screwsPositions"); holes != p.end()) {
      if (!holes->is_array()) {
        w.Add(s, item, "'screwsPositions' must be an array");
        continue;
      }
      for (size_t k = 0; k < holes->size(); ++k) {
        Vec3 v;
        if (ReadVec3Value((*holes)[k], "the position", v, w, s, item + " " + Numbered("hole", k)))
          plank.screwsPositions.push_back(v);
      }
    }
    stage.planksData.push_back(plank);
  }
}

// Checks the meaning of a stage whose form is sound, whether it came from a file or was built in
// memory. It goes on after an error so that several can be told, except where a size limit makes
// further work too costly.
void ValidateStage(const StageData& st, int si, Where& w) {
  if (st.planksData.empty()) w.Add(si, "", "the stage has no planks");
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // as well.
  if (st.timerOverride.enabled && !(st.timerOverride.value > 0)) w.Add(si, "timerOverride", "must be above 0 s");
  // The board, the solver and autoplay are built for stages within these bounds.
  bool tooLarge = false;
  if (st.holePositions.size() > static_cast<size_t>(kMaxStageBaseHoles)) {
    w.Add(si, "", "the stage has " + std::to_string(st.holePositions.size()) + " holes; at most " +
                      std::to_string(kMaxStageBaseHoles) + " are allowed");
    tooLarge = true;
  }
  if (st.planksData.size() > static_cast<size_t>(kMaxStagePlanks)) {
    w.Add(si, "", "the stage has " + std::to_string(st.planksData.size()) + " planks; at most " +
                      std::to_string(kMaxStagePlanks) + " are allowed");
    tooLarge = true;
  }
  // This loop runs even for a stage with too many holes; the grid keeps it from comparing every
  // pair.
  SpotGrid spots;
  for (size_t i = 0; i < st.holePositions.size(); ++i) {
    Vec2 p = st.holePositions[i].position.xy();
    int same = spots.FindOrAdd(p, static_cast<int>(i));
    if (same >= 0) w.Add(si, "holes " + std::to_string(same + 1) + " and " + std::to_string(i + 1), "two holes on one spot");
    if (p.x < kBoardMin.x || p.y < kBoardMin.y || p.x > kBoardMax.x || p.y > kBoardMax.y)
      w.Add(si, Numbered("hole", i), "off the board");
  }
  for (size_t i = 0; i < st.planksData.size(); ++i) {
    const PlankLevelData& p = st.planksData[i];
    const PlankShape& shape = ShapeOf(p.plankType);
    PlankPose pose = PoseOf(p);
    std::string item = Numbered("plank", i) + " (" + std::string(PlankTypeName(p.plankType)) + ")";
    if (p.scale.x <= 0 || p.scale.y <= 0) w.Add(si, item, "scale must be above 0");
    Vec2 lo, hi;
    // Bounds come from the turned and scaled shape. The small margin below absorbs rounding, so a
    // plank lying exactly on the board's edge is not refused.
    ShapeWorldBounds(shape, pose, lo, hi);
    if (lo.x < kBoardMin.x - 1e-3f || lo.y < kBoardMin.y - 1e-3f || hi.x > kBoardMax.x + 1e-3f ||
        hi.y > kBoardMax.y + 1e-3f)
      w.Add(si, item, "off the board");
    if (p.screwsPositions.size() > static_cast<size_t>(kMaxPlankHoles)) {
      w.Add(si, item, "the plank has " + std::to_string(p.screwsPositions.size()) + " holes; at most " +
                          std::to_string(kMaxPlankHoles) + " are allowed");
      tooLarge = true;
      continue;
    }
    // For a Custom_shape_Rect at scale 0.5, a hole at (1, -0.5) is divided by the scale to (2,
    // -1). The shape reaches only 1.4 by 0.9 from its centre, so that hole is off the plank
    // although it fits at scale 1.
    for (size_t k = 0; k < p.screwsPositions.size(); ++k) {
      // The hole's unscaled offset must land on the scaled shape.
      if (!ShapeContains(shape, {{0, 0}, 0, {p.scale.x, p.scale.y}}, p.screwsPositions[k].xy()))
        w.Add(si, item + " " + Numbered("hole", k), "the hole is not on the plank");
    }
  }
  // Within the bounds this pairing of screws with plank holes stays small.
  if (tooLarge) return;
  // Each screw must lie on a hole of at least one plank. At the limits this makes 64 * 64 * 16 =
  // 65,536 distance tests.
  for (size_t i = 0; i < st.holePositions.size(); ++i) {
    if (!st.holePositions[i].hasScrew) continue;
    Vec2 at = st.holePositions[i].position.xy();
    bool pins = false;
    for (const auto& p : st.planksData) {
      // Holes sit at their unscaled offsets from the plank's centre, whatever its scale.
      PlankPose holeFrame{p.position.xy(), p.rotation.z, {1, 1}};
      // With no rotation, a plank at (2, 1) with a hole at (1, 0) expects its screw at (3, 1), and
      // still does at scale 2.
      for (const auto& h : p.screwsPositions)
        if (Vec2::Distance(holeFrame.ToWorld(h.xy()), at) <= kHoleMatchDistance) pins = true;
    }
    if (!pins) w.Add(si, "screw in " + Numbered("hole", i), "the screw pins no plank");
  }
}

}  // namespace

// Starts its own Where, so its error limits are counted afresh. The record is not changed, and
// errors are appended after whatever the list already holds.
bool ValidateLevel(const LevelData& level, const std::string& file, int levelNumber, std::vector<std::string>& errors) {
  Where w{file, levelNumber, errors};
  if (level.stages.empty()) w.Add(-1, "", "the level has no stages");
  for (size_t s = 0; s < level.stages.size(); ++s) ValidateStage(level.stages[s], static_cast<int>(s), w);
  w.Finish();
  return !w.failed;
}

bool ParseLevel(const std::string& file, int levelNumber, const std::string& text, LevelData& out,
                std::vector<std::string>& errors) {
  Where w{file, levelNumber, errors};
  json root;
  std::string reason;
  if (!ParseJson(text, root, reason)) {
    w.Add(-1, "", reason);
    return false;
  }
  if (!root.is_object()) {
    w.Add(-1, "", "not a JSON object");
    return false;
  }
  // Filled locally, so that a refusal at any later point leaves the caller's record as it was.
  LevelData level;
  level.sourceName = file;
  if (auto r = root.find("useInRandomizer"); r != root.end()) {
    if (!r->is_boolean())
      w.Add(-1, "useInRandomizer", "must be true or false");
    else
      level.useInRandomizer = r->get<bool>();
  }
  ReadToggle(root, "overrideLevelReward", level.overrideLevelReward, w, -1);
  // Only the type of these three is checked; their values are not stored, and the record keeps its
  // defaults.
  for (const char* f : {"invalidStageIndex", "presentHolesCount", "requiredHolesCount"}) {
    if (auto it = root.find(f); it != root.end() && !it->is_number_integer()) w.Add(-1, f, "must be an integer");
  }
  if (auto pu = root.find("powerUpsReward"); pu != root.end()) {
    if (!pu->is_array()) {
      w.Add(-1, "powerUpsReward", "must be an array");
    } else {
      for (size_t i = 0; i < pu->size(); ++i) {
        const json& e = (*pu)[i];
        std::string item = Numbered("powerUpsReward", i);
        int type = 0, amount = 0;
        // The order matters: operator[] on a const object requires the key to exist, so each
        // contains test must come before its read.
        if (!e.is_object() || !e.contains("powerUpType") || !ReadInt(e["powerUpType"], 0, 3, type) ||
            !e.contains("amount") || !ReadInt(e["amount"], 0, 1'000'000, amount)) {
          w.Add(-1, item, "must be {\"powerUpType\": 0..3, \"amount\": 0..1000000}");
          continue;
        }
        level.powerUpsReward.push_back({static_cast<PUType>(type), amount});
      }
    }
  }
  auto stages = root.find("stages");
  if (stages == root.end() || !stages->is_array()) {
    w.Add(-1, "stages", "must be an array of stages");
    // Needed before this early return as well, or errors counted but not listed would go untold.
    w.Finish();
    return false;
  }
  for (size_t s = 0; s < stages->size(); ++s) {
    StageData stage;
    ParseStage((*stages)[s], static_cast<int>(s), stage, w);
    level.stages.push_back(std::move(stage));
  }
  w.Finish();
  if (w.failed) return false;
  // Runs only when nothing was skipped while parsing. Hole and plank numbers then agree with the
  // file, and the two passes cannot both spend the level's error lines.
  if (!ValidateLevel(level, file, levelNumber, errors)) return false;
  // Must stay last: LoadLevelDatabase passes the record's own sourceName as the file argument, so
  // this assignment may change the name that file and w refer to.
  out = std::move(level);
  return true;
}

bool ReadLevelFile(const std::string& path, std::string& out, std::string& reason) {
  out.clear();
  // Non-blocking, so that opening a FIFO does not wait for a writer; it is refused below.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::string("the file cannot be opened (") + std::strerror(errno) + ")";
    return false;
  }
  struct stat st;
  bool ok = false;
  // Asks about the open descriptor rather than the path, so type and size belong to the very file
  // that is read below, even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    reason = "not a regular file";
  } else if (st.st_size > static_cast<off_t>(kMaxLevelFileBytes)) {
    reason = "the file is larger than " + std::to_string(kMaxLevelFileBytes) + " bytes";
  } else {
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    ok = true;
    // A file that grows while it is read is cut at its size when opened.
    while (got < out.size()) {
      // A read may return fewer bytes than asked for, so got moves on and the loop asks for the
      // remainder.
      ssize_t n = ::read(fd, out.data() + got, out.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        reason = std::string("the file cannot be read (") + std::strerror(errno) + ")";
        ok = false;
        break;
      }
      // The file ended before its recorded size, because it shrank after fstat. The resize below
      // then removes the unfilled tail.
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    out.resize(got);
  }
  ::close(fd);
  // Drops a partly read text, so a failed call always leaves out empty.
  if (!ok) out.clear();
  return ok;
}

bool LoadLevelFile(const std::string& path, int levelNumber, LevelData& out, std::vector<std::string>& errors) {
  std::string text, reason;
  if (!ReadLevelFile(path, text, reason)) {
    // No Where exists yet at this point, so the prefix is put together by hand in the same form.
    errors.push_back(path + ": level " + std::to_string(levelNumber) + ": " + reason);
    return false;
  }
  return ParseLevel(path, levelNumber, text, out, errors);
}

LevelLoadResult LoadLevelDatabase(const std::string& databasePath, LevelDatabase& out) {
  LevelLoadResult result;
  // Cleared before anything can fail, so a failed load leaves no levels from an earlier one beside
  // the new loadError.
  out.levels.clear();
  out.loadError.clear();
  std::string full = engine::AssetPath(databasePath);
  std::string text, reason;
  json root;
  if (!ReadLevelFile(full, text, reason)) {
    out.loadError = "the level database " + databasePath + " cannot be read: " + reason;
  } else if (!ParseJson(text, root, reason)) {
    out.loadError = "the level database " + databasePath + " is not valid: " + reason;
  } else if (!root.is_object() || !root.contains("levels") || !root["levels"].is_array()) {
    out.loadError = "the level database " + databasePath + " is not of the form {\"levels\": [\"file.json\", ...]}";
  } else {
    const json& list = root["levels"];
    if (list.size() > static_cast<size_t>(kMaxDatabaseLevels))
      result.errors.push_back(databasePath + ": lists " + std::to_string(list.size()) + " levels; only the first " +
                              std::to_string(kMaxDatabaseLevels) + " are read");
    // Level names are resolved against the database file's own folder, not the working directory.
    std::filesystem::path dir = std::filesystem::path(full).parent_path();
    size_t count = std::min(list.size(), static_cast<size_t>(kMaxDatabaseLevels));
    out.levels.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      int number = static_cast<int>(i) + 1;
      const json& entry = list[i];
      LevelData level;
      bool ok = false;
      if (!entry.is_string()) {
        result.errors.push_back(databasePath + ": level " + std::to_string(number) + ": entry must be a file name, not " +
                                Describe(entry));
      } else {
        // Set before the file is read, so that a refused slot can still name its source. For an
        // entry that is not a string it stays empty.
        level.sourceName = entry.get<std::string>();
        std::string levelText, why;
        if (ReadLevelFile((dir / level.sourceName).string(), levelText, why))
          ok = ParseLevel(level.sourceName, number, levelText, level, result.errors);
        else
          result.errors.push_back(level.sourceName + ": level " + std::to_string(number) + ": " + why);
      }
      if (!ok) {
        // The slot stays, so every later level keeps its number (and saved progress its meaning).
        LevelData refused;
        refused.sourceName = level.sourceName;
        refused.refused = true;
        refused.useInRandomizer = false;
        out.levels.push_back(std::move(refused));
        ++result.refusedLevels;
        continue;
      }
      out.levels.push_back(std::move(level));
    }
  }
  // Asked once the levels and loadError are final. Refused levels alone do not decide the result;
  // ok depends solely on whether the database reports a reason.
  result.problem = out.UnplayableReason();
  result.ok = result.problem.empty();
  if (!result.ok) result.errors.push_back(databasePath + ": the levels cannot be played: " + result.problem);
  for (const auto& e : result.errors) engine::Log::Error("[Levels]: " + e);
  return result;
}

namespace {
json Vec3Json(Vec3 v) { return json::array({v.x, v.y, v.z}); }
}  // namespace

std::string SerializeLevel(const LevelData& level) {
  json root;
  root["useInRandomizer"] = level.useInRandomizer;
  root["overrideLevelReward"] = {{"enabled", level.overrideLevelReward.enabled}, {"value", level.overrideLevelReward.value}};
  // Lists start as explicit arrays because a default json value is null. An empty list would then
  // be written as null, which ParseLevel refuses where it expects an array.
  json pu = json::array();
  for (const auto& p : level.powerUpsReward) pu.push_back({{"powerUpType", static_cast<int>(p.powerUpType)}, {"amount", p.amount}});
  root["powerUpsReward"] = pu;
  json stages = json::array();
  for (const auto& s : level.stages) {
    json st;
    st["timerOverride"] = {{"enabled", s.timerOverride.enabled}, {"value", s.timerOverride.value}};
    json holes = json::array();
    for (const auto& h : s.holePositions) holes.push_back({{"position", Vec3Json(h.position)}, {"hasScrew", h.hasScrew}});
    st["holePositions"] = holes;
    json planks = json::array();
    for (const auto& p : s.planksData) {
      json pj;
      pj["plankType"] = std::string(PlankTypeName(p.plankType));
      pj["plankLayer"] = p.plankLayer;
      pj["position"] = Vec3Json(p.position);
      pj["rotation"] = Vec3Json(p.rotation);
      pj["scale"] = Vec3Json(p.scale);
      json hs = json::array();
      for (const auto& h : p.screwsPositions) hs.push_back(Vec3Json(h));
      pj["screwsPositions"] = hs;
      planks.push_back(pj);
    }
    st["planksData"] = planks;
    stages.push_back(st);
  }
  root["stages"] = stages;
  return root.dump(1);
}
