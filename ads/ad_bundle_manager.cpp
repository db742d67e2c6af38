/*
 * Finds test-mode ids by walking two maps, first the bundle of a platform and then that bundle's
 * entry for an ad network, both keyed by the integer value of the enum. A miss at either step
 * travels on as null, and the string getters turn it into an empty string. The config pointers
 * handed out point into the manager's own map, so they must not outlive it.
 */
#include "ads/ad_bundle_manager.h"

#include "ads/mediation_ad_manager.h"

AdBundleManager* AdBundleManager::Instance() {
  MediationAdManager* m = MediationAdManager::Instance();
  return m ? &m->Bundles() : nullptr;
}

const AdBundleConfig* AdBundleManager::GetAdBundleConfig(eAdPlatform platform) const {
  auto it = adBundleConfigs.find(static_cast<int>(platform));
  return it == adBundleConfigs.end() ? nullptr : &it->second;
}

// Accepts a null bundle so that GetAdId can pass on the result of GetAdBundleConfig unchecked.
const AdConfig* AdBundleManager::GetAdConfig(const AdBundleConfig* bundle, eAdMediation mediation) {
  if (!bundle) return nullptr;
  auto it = bundle->adConfigs.find(static_cast<int>(mediation));
  return it == bundle->adConfigs.end() ? nullptr : &it->second;
}

bool AdBundleManager::GetTopAppIdAndKey(eAdPlatform platform, std::string& appId, std::string& appKey) const {
  const AdBundleConfig* b = GetAdBundleConfig(platform);
  if (!b) return false;
  appId = b->AppId;
  appKey = b->AppKey;
  return true;
}

std::string AdBundleManager::GetAdmobAppId(eAdPlatform platform) const {
  const AdBundleConfig* b = GetAdBundleConfig(platform);
  return b ? b->AdmobAppId : "";
}

std::string AdBundleManager::GetAdId(eAdPlatform platform, eAdMediation mediation, eAdsType adType) const {
  const AdConfig* c = GetAdConfig(GetAdBundleConfig(platform), mediation);
  if (!c) return "";
  switch (adType) {
    case eAdsType::Banner: return c->BannerId;
    case eAdsType::Interstitial: return c->InterstitialId;
    case eAdsType::RewardedVideo: return c->RewardVideoId;
    case eAdsType::Native: return c->NativeId;
    case eAdsType::Splash: return c->SplashId;
    case eAdsType::RectBanner: return c->RectBannerId;
    default: return "";
  }
}
