/*
 * Copies pending records and turns them to and from the save record's JSON. Reading is stricter
 * than writing: ToJson writes every type it holds, FromJson takes back only well-formed records of
 * the types it accepts.
 */
#include "reporting/report/pending_data.h"

PendingData PendingData::SnapshotMergeTypes() const {
  PendingData out;
  for (const auto& [t, r] : single)
    if (static_cast<int>(t) <= 6) out.single[t] = r;
  for (const auto& [t, l] : lists)
    if (static_cast<int>(t) <= 6) out.lists[t] = l;
  return out;
}

nlohmann::json PendingData::ToJson() const {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [t, r] : single) out[ReportTypeName(t)] = r;
  for (const auto& [t, l] : lists) out[ReportTypeName(t)] = l;
  return out;
}

// The contains checks must come before the lookup, since operator[] on a const object needs the
// key to exist.
bool IsPendingRecord(const nlohmann::json& record) {
  return record.is_object() && record.contains("data") && record.contains("ts") && record["ts"].is_string();
}

PendingData PendingData::FromJson(const nlohmann::json& record) {
  PendingData out;
  if (!record.is_object()) return out;
  for (auto it = record.begin(); it != record.end(); ++it) {
    eReportDataType t;
    if (!ParseReportTypeName(it.key(), t) || static_cast<int>(t) > 6) continue;
    const nlohmann::json& v = it.value();
    if (IsListType(t)) {
      if (!v.is_array()) continue;
      std::vector<nlohmann::json> items;
      for (const auto& item : v)
        if (IsPendingRecord(item) && item["data"].is_object()) items.push_back(item);
      // A bad item costs only itself: three items with one lacking ts load as two. A list with
      // none left is not stored, so Has stays false.
      if (!items.empty()) out.lists[t] = std::move(items);
    } else if (t == eReportDataType::UserAgent || t == eReportDataType::Referrer) {
      if (IsPendingRecord(v) && v["data"].is_object()) out.single[t] = v;
    }
  }
  return out;
}
