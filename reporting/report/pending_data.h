#pragma once
// The data waiting to be sent, by report type: one record for the user agents and the referrer, a
// list for retention and events. Each record is {"data": ..., "ts": "<ticks>"}. It is the report
// client's save record, so it also reads itself back from one.

#include <cstddef>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "reporting/report/report_types.h"

struct PendingData {
  std::map<eReportDataType, nlohmann::json> single;
  std::map<eReportDataType, std::vector<nlohmann::json>> lists;

  static bool IsListType(eReportDataType t) { return t == eReportDataType::Retention || t == eReportDataType::Event; }
  bool Empty() const { return single.empty() && lists.empty(); }
  bool Has(eReportDataType t) const { return single.count(t) || lists.count(t); }
  void Erase(eReportDataType t) {
    single.erase(t);
    lists.erase(t);
  }
  // Every pending type with a number from 0 to 6, single records as they are and lists copied.
  PendingData SnapshotMergeTypes() const;

  // Makes this the records of source that keep(type, record, list, index) accepts, in their order;
  // list is the record's list in source (null for a single record) and index its place there. Only records that differ from what this already holds are
  // copied, so a kept copy taken again from unchanged data allocates nothing.
  template <class Keep>
  void AssignFiltered(const PendingData& source, Keep keep);
  void AssignFrom(const PendingData& source) {
    AssignFiltered(source, [](eReportDataType, const nlohmann::json&, const std::vector<nlohmann::json>*, size_t) {
      return true;
    });
  }

  // The save record: type name -> record or list.
  nlohmann::json ToJson() const;
  // Reads a saved record back, keeping the types 0 to 6 and dropping anything not in the record form.
  static PendingData FromJson(const nlohmann::json& record);
};

template <class Keep>
void PendingData::AssignFiltered(const PendingData& source, Keep keep) {
  auto assign = [](nlohmann::json& into, const nlohmann::json& from) {
    if (into != from) into = from;
  };
  for (auto it = single.begin(); it != single.end();) {
    auto from = source.single.find(it->first);
    it = from != source.single.end() && keep(from->first, from->second, nullptr, size_t{0}) ? std::next(it) : single.erase(it);
  }
  for (const auto& [t, r] : source.single)
    if (keep(t, r, nullptr, size_t{0})) assign(single[t], r);
  for (auto it = lists.begin(); it != lists.end();) it = source.lists.count(it->first) ? std::next(it) : lists.erase(it);
  for (const auto& [t, items] : source.lists) {
    auto into = lists.find(t);
    size_t kept = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      if (!keep(t, items[i], &items, i)) continue;
      if (into == lists.end()) into = lists.emplace(t, std::vector<nlohmann::json>{}).first;
      if (kept < into->second.size())
        assign(into->second[kept], items[i]);
      else
        into->second.push_back(items[i]);
      ++kept;
    }
    if (into == lists.end()) continue;
    if (kept == 0)
      lists.erase(into);
    else
      into->second.erase(into->second.begin() + static_cast<std::ptrdiff_t>(kept), into->second.end());
  }
}

// A record as pending data holds it: {"data": data, "ts": ts}.
bool IsPendingRecord(const nlohmann::json& record);
