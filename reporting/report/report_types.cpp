/*
 * Maps the report enumerations to their text names, and report type names back to values. Parsing
 * compares against the names the first function produces, so each spelling is written once.
 */
#include "reporting/report/report_types.h"

std::string ReportTypeName(eReportDataType type) {
  switch (type) {
    case eReportDataType::UserAgent: return "UserAgent";
    case eReportDataType::Referrer: return "Referrer";
    case eReportDataType::Retention: return "Retention";
    case eReportDataType::Event: return "Event";
    case eReportDataType::Other: return "Other";
    case eReportDataType::AnalysisUserAgent: return "AnalysisUserAgent";
    case eReportDataType::AnalysisReferrer: return "AnalysisReferrer";
  }
  // A value without an enumerator becomes its number, so 3 gives "3", which the parser below does
  // not accept. Max has no case because it equals Other.
  return std::to_string(static_cast<int>(type));
}

bool ParseReportTypeName(const std::string& name, eReportDataType& out) {
  // A new type must be added here as well as to the switch, or its name will not parse back. The
  // match is case-sensitive, and out is untouched on failure.
  for (eReportDataType t : {eReportDataType::UserAgent, eReportDataType::Referrer, eReportDataType::Retention,
                            eReportDataType::Event, eReportDataType::Other, eReportDataType::AnalysisUserAgent,
                            eReportDataType::AnalysisReferrer}) {
    if (ReportTypeName(t) == name) {
      out = t;
      return true;
    }
  }
  return false;
}

std::string AdsReportTypeName(eAdsReportType type) {
  switch (type) {
    case eAdsReportType::init: return "init";
    case eAdsReportType::bannerad: return "bannerad";
    case eAdsReportType::interstitialad: return "interstitialad";
    case eAdsReportType::video: return "video";
    case eAdsReportType::splashad: return "splashad";
    case eAdsReportType::nativeflowad: return "nativeflowad";
  }
  return std::to_string(static_cast<int>(type));
}
