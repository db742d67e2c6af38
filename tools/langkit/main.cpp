// Language table tool: encrypts a table with the deployment's key and IV, checks tables, and lists the
// characters they use.
//   langkit encrypt <table> <out>     DES-encrypt a table as the game reads it with isEncrypt on
//   langkit check <table>...          read each table (JSON, or CSV by extension) and report problems

#include <cstdio>
#include <map>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/file_io.h"
#include "framework/localisation/language_tables.h"
#include "framework/save/cypher_helper.h"
#include "framework/save/framework_keys.h"

namespace {
int Usage() {
  std::fprintf(stderr, "usage: langkit encrypt <table> <out> | langkit check <table>...\n");
  return 2;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  engine::Runtime rt({.virtualClock = true});
  std::string command = argv[1];
  const FrameworkKeys& keys = FrameworkKeys::Current();
  if (command == "encrypt" && argc == 4) {
    if (!keys.ok) return 1;
    std::string text;
    if (!engine::ReadWholeFile(argv[2], text)) {
      std::fprintf(stderr, "cannot read %s\n", argv[2]);
      return 1;
    }
    std::string cipher = CypherHelper::Encrypt(text, keys.languageKey);
    if (cipher == text || !engine::AtomicReplaceFile(argv[3], cipher)) {
      std::fprintf(stderr, "cannot encrypt to %s\n", argv[3]);
      return 1;
    }
    return 0;
  }
  if (command == "check") {
    int bad = 0;
    for (int i = 2; i < argc; ++i) {
      std::string path = argv[i], text;
      if (!engine::ReadWholeFile(path, text)) {
        std::fprintf(stderr, "%s: cannot read\n", path.c_str());
        ++bad;
        continue;
      }
      std::map<std::string, int> seen;
      auto add = [&](const std::string& id, LanguageDataTable) { return seen.emplace(id, 0).second; };
      auto r = EndsWith(path, ".csv") ? language_tables::ReadCsv(text, 2, "////////", add)
                                      : language_tables::ReadJson(text, add);
      std::printf("%s: %d entries%s%s\n", path.c_str(), r.added, r.ok ? "" : ", stopped: ", r.error.c_str());
      bad += !r.ok;
    }
    return bad ? 1 : 0;
  }
  return Usage();
}
