/*
 * Turns table text into rows of ten translations and passes them to the caller's add callback,
 * which owns the storage and decides whether an id is new. ReadCsv works on the rows SplitCsv has
 * cut, while ReadJson walks the parsed array. They treat bad entries differently: JSON passes over
 * them, CSV stops at the first one and reports it in ReadResult.
 */
#include "framework/localisation/language_tables.h"

#include <nlohmann/json.hpp>

namespace language_tables {

ReadResult ReadJson(const std::string& text, const AddEntry& add) {
  ReadResult r;
  // With exceptions turned off, a syntax error gives a discarded value. That is not an array
  // either, so one test catches both failures.
  nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (!root.is_array()) {
    r.ok = false;
    r.error = root.is_discarded() ? "not JSON" : "not an array of entries";
    return r;
  }
  for (const auto& entry : root) {
    if (!entry.is_object()) continue;
    auto id = entry.find("Namefiled");
    if (id == entry.end() || !id->is_string()) continue;
    LanguageDataTable table;
    // A missing or non-string member still pushes an empty text, which keeps positions in Content
    // equal to LanguageType values.
    for (const char* key : LanguageTypeKeys) {
      auto v = entry.find(key);
      table.Content.push_back(v != entry.end() && v->is_string() ? v->get<std::string>() : std::string());
    }
    if (add(id->get<std::string>(), std::move(table))) ++r.added;
  }
  return r;
}

std::vector<std::vector<std::string>> SplitCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string cell;
  // Tells an untouched cell from one with content or a closed quote. A quote inside started text
  // is therefore literal: ab"c stays as it is.
  bool cellStarted = false;
  size_t i = 0, n = text.size();
  auto endCell = [&] {
    row.push_back(std::move(cell));
    // A moved-from string has an unspecified value, so it is cleared before reuse.
    cell.clear();
    cellStarted = false;
  };
  auto endRow = [&] {
    endCell();
    rows.push_back(std::move(row));
    row.clear();
  };
  while (i < n) {
    char c = text[i];
    if (!cellStarted && c == '"') {
      // Quoted cell: up to the next lone quote.
      ++i;
      while (i < n) {
        if (text[i] == '"') {
          // A doubled quote adds one and stays in the cell: "a""b" yields a"b.
          if (i + 1 < n && text[i + 1] == '"') {
            cell.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        cell.push_back(text[i++]);
      }
      cellStarted = true;
      continue;
    }
    if (c == ',') {
      endCell();
      ++i;
      continue;
    }
    if (c == '\r') {
      endRow();
      ++i;
      if (i < n && text[i] == '\n') ++i;
      continue;
    }
    cell.push_back(c);
    cellStarted = true;
    ++i;
  }
  // Flushes a last row without a carriage return; text ending in one gets no extra empty row.
  if (cellStarted || !row.empty()) endRow();
  return rows;
}

ReadResult ReadCsv(const std::string& text, int validRow, const std::string& separator, const AddEntry& add) {
  ReadResult r;
  auto rows = SplitCsv(text);
  // Rows count from zero, here and in the error texts, so a validRow of 2 skips rows 0 and 1.
  // Negative values start at 0.
  for (size_t i = validRow > 0 ? static_cast<size_t>(validRow) : 0; i < rows.size(); ++i) {
    const auto& cells = rows[i];
    if (cells.empty() || cells[0].empty() || (!separator.empty() && cells[0].find(separator) != std::string::npos))
      continue;
    if (cells.size() < 1 + kLanguageCount) {
      r.ok = false;
      r.error = "row " + std::to_string(i) + " has " + std::to_string(cells.size()) + " cells, 11 needed";
      return r;
    }
    LanguageDataTable table;
    for (int k = 1; k <= kLanguageCount; ++k) {
      std::string t = cells[k];
      for (char& ch : t)
        if (ch == '|') ch = ',';
      table.Content.push_back(std::move(t));
    }
    if (!add(cells[0], std::move(table))) {
      r.ok = false;
      r.error = "row " + std::to_string(i) + " repeats the id \"" + cells[0] + "\"";
      return r;
    }
    ++r.added;
  }
  return r;
}

}  // namespace language_tables
