#pragma once
// Readers of the language table texts. Both hand each entry to `add` in file order; `add` answers
// false for an id it already holds.
//
// JSON: an array of objects with "Namefiled" (the id) and one member per language name; a missing
// member is an empty text; a duplicate id is skipped (the first wins).
//
// CSV: rows end at a carriage return (a line feed right after it is skipped; a lone line feed is text);
// cells are split at commas; a cell that starts with a double quote runs to the next lone double
// quote, "" inside it is one quote, and commas and carriage returns inside it are text. Rows from
// validRow on hold the id in cell 0 and the ten languages in cells 1..10, with "|" standing for a
// comma. Rows whose id is empty or contains the separator are skipped. A row with fewer than 11 cells
// or a known id stops the file with an error; the rows before it stay.

#include <functional>
#include <string>
#include <vector>

#include "framework/localisation/language_type.h"

namespace language_tables {

using AddEntry = std::function<bool(const std::string& id, LanguageDataTable table)>;

struct ReadResult {
  bool ok = true;
  std::string error;  // why reading stopped, when it did
  int added = 0;
};

ReadResult ReadJson(const std::string& text, const AddEntry& add);

std::vector<std::vector<std::string>> SplitCsv(const std::string& text);
ReadResult ReadCsv(const std::string& text, int validRow, const std::string& separator, const AddEntry& add);

}  // namespace language_tables
