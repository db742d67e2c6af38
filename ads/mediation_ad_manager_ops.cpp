// The manager's per-format operations, each a guarded forward to the entry's wrapper.
#include "ads/mediation_ad_manager.h"
#include "ads/mediation_wrappers.h"
#include "engine/core/log.h"

using namespace engine::ads;

// Answers the placement layer's calls by unit name, turning each into one call on the entry's
// wrapper. Most methods go through Guarded, which gives null before initialisation, after
// ShotDownAll, or when no entry of that wrapper type has the name; the null then becomes false or
// no action. Methods that use Get or walk adsList pass that guard by, so they also work on entries
// outside that period. The wrapper may still refuse by its own state. The consent methods at the
// end touch no entry and convert between two level scales.
bool MediationAdManager::IsRewardVideoReady(const std::string& name) const {
  auto* w = Guarded<MediationRewardVideo>(AdFormat::Rewarded, name);
  return w && w->IsAdsReady();
}
void MediationAdManager::LoadRewardVideo(const std::string& name) {
  if (auto* w = Guarded<MediationRewardVideo>(AdFormat::Rewarded, name)) w->LoadAds();
}
// A null cb leaves the wrapper's earlier callback in place, and that one then serves this show.
// When the guard gives no wrapper, cb is dropped and never called.
bool MediationAdManager::ShowRewardVideo(ShowCallback cb, const std::string& name, const std::string& scene) {
  auto* w = Guarded<MediationRewardVideo>(AdFormat::Rewarded, name);
  return w && w->ShowRewardVideo(std::move(cb), scene);
}
bool MediationAdManager::IsInterstitialReady(const std::string& name) const {
  auto* w = Guarded<MediationInterstitial>(AdFormat::Interstitial, name);
  return w && w->IsAdsReady();
}
void MediationAdManager::LoadInterstitial(const std::string& name) {
  if (auto* w = Guarded<MediationInterstitial>(AdFormat::Interstitial, name)) w->LoadAds();
}
// With a null callback the caller learns only whether the show began, not when the ad ends.
bool MediationAdManager::ShowInterstitial(const std::string& name, const std::string& scene) {
  auto* w = Guarded<MediationInterstitial>(AdFormat::Interstitial, name);
  return w && w->ShowInterstitial(scene, nullptr);
}
bool MediationAdManager::IsSplashReady(const std::string& name) const {
  auto* w = Guarded<MediationSplash>(AdFormat::Splash, name);
  return w && w->isAdsReady();
}
void MediationAdManager::LoadSplash(const std::string& name) {
  if (auto* w = Guarded<MediationSplash>(AdFormat::Splash, name)) w->LoadAds();
}
bool MediationAdManager::ShowSplash(const std::string& name, const std::string& scene) {
  auto* w = Guarded<MediationSplash>(AdFormat::Splash, name);
  return w && w->ShowSplash(scene, nullptr);
}
void MediationAdManager::RemoveSplash(const std::string& name) {
  if (auto* w = Guarded<MediationSplash>(AdFormat::Splash, name)) w->CleanView();
}
// Uses Get, so a listener can be set before the entries are initialised. The wrapper itself
// ignores the call once it is shot down.
void MediationAdManager::SetSplashAdListener(MediationSplashListener* listener, const std::string& name) {
  if (auto* w = Get<MediationSplash>(AdFormat::Splash, name)) w->SetSplashAdListener(listener);
}
// Reads the wrapper's own flag. MediationNative::ShowAds sets it as well as OnLoaded, so it can be
// true while IsNativeAdReady, which asks the network, answers false.
bool MediationAdManager::IsNativeAdLoaded(const std::string& name) const {
  auto* w = Guarded<MediationNative>(AdFormat::Native, name);
  return w && w->IsLoadedAd;
}
bool MediationAdManager::IsNativeAdReady(const std::string& name) const {
  auto* w = Guarded<MediationNative>(AdFormat::Native, name);
  return w && w->IsAdsReady();
}
void MediationAdManager::LoadNativeAd(const std::string& name) {
  if (auto* w = Guarded<MediationNative>(AdFormat::Native, name)) w->LoadAds();
}
void MediationAdManager::ShowNativeAd(const std::string& name, const std::string& scene) {
  if (auto* w = Guarded<MediationNative>(AdFormat::Native, name)) w->ShowAds(scene);
}
void MediationAdManager::RemoveNativeAd(const std::string& name) {
  if (auto* w = Guarded<MediationNative>(AdFormat::Native, name)) w->CleanView();
}
void MediationAdManager::RemoveAllNativeAd() {
  for (auto& e : adsList)
    if (auto* n = dynamic_cast<MediationNative*>(e.get())) n->CleanView();
}
bool MediationAdManager::IsBannerLoaded(const std::string& name) const {
  auto* w = Guarded<MediationBanner>(AdFormat::Banner, name);
  return w && w->IsAdLoaded;
}
// Means shown at least once: hiding or removing the banner leaves IsShowedAds set.
bool MediationAdManager::IsBannerShowed(const std::string& name) const {
  auto* w = Guarded<MediationBanner>(AdFormat::Banner, name);
  return w && w->IsShowedAds;
}
// isShowing turns true when a show is asked for, before the network has filled it, so true does
// not prove that a banner is visible.
bool MediationAdManager::IsBannerShowing(const std::string& name) const {
  auto* w = Guarded<MediationBanner>(AdFormat::Banner, name);
  return w && w->isShowing;
}
void MediationAdManager::LoadBanner(const std::string& name) {
  if (auto* w = Guarded<MediationBanner>(AdFormat::Banner, name)) w->LoadAds();
}
void MediationAdManager::RemoveBanner(const std::string& name) {
  if (auto* w = Guarded<MediationBanner>(AdFormat::Banner, name)) w->RemoveAds();
}
void MediationAdManager::SetAdSize(int width, int height, const std::string& name) {
  if (auto* w = Guarded<MediationBanner>(AdFormat::Banner, name)) w->SetAdsSize(width, height);
}
// An entry has one adLoaded slot: a new callback replaces the old one and an empty one clears it.
// It is called with the siteId, not with the unit name used here.
void MediationAdManager::SetBannerLoadedCallback(std::function<void(const std::string&)> cb, const std::string& name) {
  if (auto* w = Guarded<MediationBanner>(AdFormat::Banner, name)) w->adLoaded = std::move(cb);
}
void MediationAdManager::ShowRectBanner(int x, int y, int width, int height, bool pixels, const std::string& name) {
  if (auto* w = Guarded<MediationBanner>(AdFormat::Banner, name)) w->ShowRectAds(x, y, width, height, pixels);
}
void MediationAdManager::TestRecvBannerAds(const std::string& name) {
  if (auto* w = Get<MediationBanner>(AdFormat::Banner, name)) w->TestRecvAds();
}
void MediationAdManager::RemoveAllAds() {
  // Every entry is shot down before any view is cleaned. settings_.IsShotDownAll is not changed
  // here, so Guarded still hands out wrappers, and it is their own isShotDown that refuses later
  // loads and shows.
  for (auto& e : adsList) e->ShotDownAds(true);
  for (auto& e : adsList) {
    if (auto* s = dynamic_cast<MediationSplash*>(e.get())) s->CleanView();
    if (auto* n = dynamic_cast<MediationNative*>(e.get())) n->CleanView();
    // ShotDownAds has already removed the banner from the network; RemoveAds also resets isHide
    // and IsAdLoaded.
    if (auto* b = dynamic_cast<MediationBanner*>(e.get())) b->RemoveAds();
  }
}
void MediationAdManager::EnterScenario(eAdsType type, const std::string& name, const std::string& scene) {
  if (AdsBase* e = GetAdBase(type, name)) e->EnterScenario(scene);
}
void MediationAdManager::SetShowInterval(const std::string& name, eAdsType type, float seconds) {
  if (AdsBase* e = GetAdBase(type, name)) e->ShowInterval = seconds;
}
void MediationAdManager::SetBannerAutoShow(bool show, const std::string& name) {
  if (auto* w = Guarded<MediationBanner>(AdFormat::Banner, name)) w->AutoShow = show;
}
// The pointers stay owned by adsList, so callers must not delete them or keep them past the
// manager. The type must match exactly: a banner authored as RectBanner is not returned for
// Banner. No match gives an empty vector.
std::vector<AdsBase*> MediationAdManager::GetAllAdBaseByType(eAdsType type) const {
  std::vector<AdsBase*> out;
  for (auto& e : adsList)
    if (e->adsType == type) out.push_back(e.get());
  return out;
}
// The network counts 1 as refused and 2 as accepted; the layer above speaks 1 and 0.
int MediationAdManager::GetGDPRLevel() const { return AdNetwork::Current().ConsentLevel() == 1 ? 1 : 0; }
// Only 0 is sent as accepted (2); every other value, say 5, goes out as 1.
void MediationAdManager::SetGDPRLevel(int level) { AdNetwork::Current().SetConsentLevel(level == 0 ? 2 : 1); }
void MediationAdManager::ShowGDPRAuth() {
  // The same test as in Guarded, written out because no entry is looked up here.
  if (!isInitialize_ || settings_.IsShotDownAll) return;
  engine::Log::Info("Developer showGDPRAuth");
  // The dialog answers on the network's scale, so 2 stores an acceptance and any other level a
  // refusal. The callback holds this, so the manager must still exist when the answer comes.
  AdNetwork::Current().ShowConsentDialog([this](int level) { SetUserConsent(level == 2); });
}
