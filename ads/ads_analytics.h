#pragma once
// The names every step of an ad's life is told under on the event bus, and the payload they carry:
//   "adname"    std::string      the entry's unit name (only when not empty)
//   "scenename" std::string      the scenario the show was asked for (only when not empty)
//   "paramsObj" AdsCallbackInfo  the impression's info (show, reward and close events, when known)
// The analytics and the report client listen for exactly these names.

#include <string>

#include "ads/ads_callback_info.h"

namespace AdsAnalytics {
inline constexpr const char* SPLASH_REQUEST = "ad_splashrequest";
inline constexpr const char* SPLASH_LOADED = "ad_splashloaded";
inline constexpr const char* SPLASH_SHOW = "ad_splashshow";
inline constexpr const char* SPLASH_CLICK = "ad_splashclick";
inline constexpr const char* SPLASH_CLOSE = "ad_splashclose";

inline constexpr const char* REWARD_REQUEST = "ad_rewardrequest";
inline constexpr const char* REWARD_LOADED = "ad_rewardloaded";
inline constexpr const char* REWARD_SHOW = "ad_rewardshow";
inline constexpr const char* REWARD_CLICK = "ad_rewardclick";
inline constexpr const char* REWARD_CLOSE = "ad_rewardclose";
inline constexpr const char* REWARD_PLAYEND = "ad_rewardplayend";
inline constexpr const char* REWARD_ONREWARD = "ad_onreward";

inline constexpr const char* INTER_REQUEST = "ad_interrequest";
inline constexpr const char* INTER_LOADED = "ad_interloaded";
inline constexpr const char* INTER_SHOW = "ad_intershow";
inline constexpr const char* INTER_CLICK = "ad_interclick";
inline constexpr const char* INTER_CLOSE = "ad_interclose";

inline constexpr const char* NATIVE_REQUEST = "ad_nativerequest";
inline constexpr const char* NATIVE_LOADED = "ad_nativeloaded";
inline constexpr const char* NATIVE_SHOW = "ad_nativeshow";
inline constexpr const char* NATIVE_CLICK = "ad_nativeclick";
inline constexpr const char* NATIVE_CLOSE = "ad_nativeclopse";  // the name the listeners know

inline constexpr const char* BANNER_REQUEST = "ad_bannerrequest";
inline constexpr const char* BANNER_LOADED = "ad_bannerloaded";
inline constexpr const char* BANNER_SHOW = "ad_bannershow";
inline constexpr const char* BANNER_CLICK = "ad_bannerlick";  // likewise
inline constexpr const char* BANNER_CLOSE = "ad_bannerclose";

inline constexpr const char* RECTBANNER_REQUEST = "ad_rectbannerrequest";
inline constexpr const char* RECTBANNER_LOADED = "ad_rectbannerloaded";
inline constexpr const char* RECTBANNER_SHOW = "ad_rectbannershow";
inline constexpr const char* RECTBANNER_CLICK = "ad_rectbannerlick";
inline constexpr const char* RECTBANNER_CLOSE = "ad_rectbannerclose";

// Sends the event with the payload above when the event bus exists; otherwise does nothing.
void ReportAdsEvent(const std::string& eventName, const std::string& adUnitName, const AdsCallbackInfo* paramsObj,
                    const std::string& sceneName);
}  // namespace AdsAnalytics

// The screen mask's events; they carry no payload.
namespace AdsConsts {
inline constexpr const char* ShowFullAds = "ads_fullads_show";
inline constexpr const char* HideFullAds = "ads_fullads_close";
inline constexpr const char* ShowNativeAds = "ads_native_show";
inline constexpr const char* HideNativeAds = "ads_native_hide";
}  // namespace AdsConsts

// Sends a payload-less event on the bus when it exists.
void SendAdsBusEvent(const char* eventName);
