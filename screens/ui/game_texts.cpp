#include "screens/ui/game_texts.h"

#include <map>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/data/data_file.h"

using namespace engine;

namespace {
struct TextTable {
  bool loaded = false;
  std::map<std::string, std::string, std::less<>> texts;
};
TextTable& Table() { return Runtime::Current().Static<TextTable>(); }

bool Load(TextTable& t, const std::string& path) {
  t.loaded = true;
  DataFile f = DataFile::Load(path);
  if (!f.Ok()) return false;
  const nlohmann::json* texts = f.Object(f.Root(), "", "texts", true);
  if (!texts) return false;
  t.texts.clear();
  for (auto it = texts->begin(); it != texts->end(); ++it)
    if (it->is_string()) t.texts[it.key()] = it->get<std::string>();
  return true;
}
}  // namespace

bool LoadGameTexts(const std::string& path) { return Load(Table(), path); }

const std::string& GameText(std::string_view id) {
  TextTable& t = Table();
  if (!t.loaded) Load(t, "texts/game_texts.json");
  auto it = t.texts.find(id);
  if (it != t.texts.end()) return it->second;
  Log::Warning("[Texts]: no text with id " + std::string(id));
  return t.texts.emplace(std::string(id), std::string(id)).first->second;
}
