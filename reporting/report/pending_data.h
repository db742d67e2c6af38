#pragma once
// The data waiting to be sent, by report type: one record for the user agents and the referrer, a
// list for retention and events. Each record is {"data": ..., "ts": "<ticks>"}. It is the report
// client's save record, so it also reads itself back from one.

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

  // The save record: type name -> record or list.
  nlohmann::json ToJson() const;
  // Reads a saved record back, keeping the types 0 to 6 and dropping anything not in the record form.
  static PendingData FromJson(const nlohmann::json& record);
};

// A record as pending data holds it: {"data": data, "ts": ts}.
bool IsPendingRecord(const nlohmann::json& record);
