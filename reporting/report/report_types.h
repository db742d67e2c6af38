#pragma once
// The report client's enumerations, masks and record names.

#include <cstdint>
#include <string>

enum class eReportDataType {
  UserAgent = 0,
  Referrer = 1,
  Retention = 5,
  Event = 6,
  Other = 7,
  Max = 7,
  AnalysisUserAgent = 8,
  AnalysisReferrer = 9,
};

// Which pending types go into a request.
inline constexpr int ReportUserAgentMask = 1;
inline constexpr int ReportReferrerMask = 2;
inline constexpr int ReportRetentionMask = 32;
inline constexpr int ReportEventMask = 64;
inline constexpr int ReportOtherMask = 128;
inline constexpr int ReportMegerMask = 536870911;
inline constexpr int ReportAnalysisUserAgentMask = 65536;
inline constexpr int ReportAnalysisReferrerMask = 131072;
inline constexpr int ReportAnalysisOtherMask = 2097152;
inline constexpr int ReportAnalysisMegerMask = 536805376;

enum class eAdsReportType { init = 0, bannerad = 1, interstitialad = 2, video = 3, splashad = 4, nativeflowad = 5 };

enum class eServerType { Local = 0, Internal = 1, Official = 2 };
enum class eRequestMethod { Get = 0, Post = 1 };

// The type's name: the key of the pending map and of the saved record ("UserAgent", "Event" ...).
std::string ReportTypeName(eReportDataType type);
// Names of the types 0 to 6 and the analysis types; false for any other text.
bool ParseReportTypeName(const std::string& name, eReportDataType& out);
std::string AdsReportTypeName(eAdsReportType type);

// Key-value store entries.
inline constexpr const char* kReportUaKey = "com.adreport.report_ua";
inline constexpr const char* kAnalysisReportUaKey = "analysis_com.adreport.report_ua";
inline constexpr const char* kReportReferrerKey = "com.adreport.report_referrer";
inline constexpr const char* kAnalysisReportReferrerKey = "analysis_com.adreport.report_referrer";
inline constexpr const char* kRetentionDateKey = "com.adreport.report_retention_date";
inline constexpr const char* kRetentionDayCountKey = "com.adreport.report_retention_daycount";
inline constexpr const char* kGameReferrerKey = "com.game.referrer";

// Bus events.
inline constexpr const char* kReportAdsEvent = "private_reportads_event";
inline constexpr const char* kReportCommonEvent = "private_report_common_event";
inline constexpr const char* kReportRetentionEvent = "private_report_retention";
// The space is the published name.
inline constexpr const char* kReportFailedEvent = "private _report_event_failed";
inline constexpr const char* kSuccessGetReferrerEvent = "SuccessGetReferrer";
