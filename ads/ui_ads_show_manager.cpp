/*
 * Carries a request for a full-screen ad from the call to its answer. ShowRewardedVideo and
 * ShowInterstitial store unit, scene and callback; InitShowAds then resets the clocks, sets the
 * lock and tries to show at once. While isRun stays true, Update repeats TryShow and watches the
 * timeout. TryShow and the timeout both drop the lock and isRun before they show or answer, so a
 * callback that starts the next request finds them free.
 */
#include "ads/ui_ads_show_manager.h"

#include "ads/mediation_ad_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

using namespace engine;
using engine::ads::AdFormat;

namespace {
struct ShowManagerState {
  Ref<UIAdsShowManager> instance;
};
ShowManagerState& CurrentShowManagerState() { return Runtime::Current().Static<ShowManagerState>(); }
constexpr float kPollPeriod = 0.5f;

GameObject* Panel(GameObject* parent, const char* name, Vec2 anchor, Vec2 size, Color color) {
  GameObject* g = GameObject::Create(name, parent);
  g->AddComponent<RectTransform>()->Place(anchor, size, {}, Vec2{0.5f, 0.5f});
  // A fully transparent colour gets no Image, so a caller that fetches the Image afterwards, as
  // Build does for the tip, must pass an alpha above 0.
  if (color.a > 0) g->AddComponent<Image>()->SetColor(color);
  return g;
}
void Caption(GameObject* parent, const std::string& text, float size) {
  GameObject* g = GameObject::Create("Label", parent);
  g->AddComponent<RectTransform>()->Stretch(20, 0, 20, 0);
  auto* t = g->AddComponent<Text>();
  t->SetText(text);
  t->SetFont("fonts/Lato-Black.ttf");
  t->SetFontSize(size);
  t->SetColor(Color::White());
  t->SetAlignment(Text::Anchor::MiddleCenter);
  t->SetRaycastTarget(false);
}
}  // namespace

// Returns null when there is no runtime, no state yet or no registered manager, so callers must
// check.
UIAdsShowManager* UIAdsShowManager::Instance() {
  auto* rt = Runtime::CurrentOrNull();
  if (!rt) return nullptr;
  auto* s = rt->FindStatic<ShowManagerState>();
  return s ? s->instance.get() : nullptr;
}

void UIAdsShowManager::Awake() { CurrentShowManagerState().instance = this; }

void UIAdsShowManager::OnDestroy() {
  // A manager destroyed in the middle of a wait still holds its AdPause, which has to be given
  // back here.
  if (locked_) AdPause::Release();
  locked_ = false;
  // If another manager's Awake has taken the slot meanwhile, that registration stays.
  if (CurrentShowManagerState().instance.get() == this) CurrentShowManagerState().instance = {};
}

void UIAdsShowManager::Build() {
  GameObject* root = gameObject();
  GameObject* lock = GameObject::Create("LockScreen", root);
  lock->AddComponent<RectTransform>()->Stretch();
  lock->AddComponent<Image>()->SetColor(Color(0.05f, 0.06f, 0.12f, 0.72f));  // swallows every touch
  GameObject* spin = Panel(lock, "AdsLoading", {0.5f, 0.55f}, {120, 120}, Color::Hex(0xFFC928));
  GameObject* caption = Panel(lock, "Caption", {0.5f, 0.47f}, {900, 90}, Color(0, 0, 0, 0));
  Caption(caption, "Ad is loading..", 56);
  lock->SetActive(false);
  GameObject* tip = Panel(root, "AdNotReady", {0.5f, 0.5f}, {860, 200}, Color(0.1f, 0.1f, 0.15f, 0.92f));
  Caption(tip, "The video is not ready yet. Try again soon!", 48);
  // Unlike the lock screen, the tip lets touches through to the page below it.
  tip->GetComponent<Image>()->SetRaycastTarget(false);
  tip->SetActive(false);
  lockScreen = lock;
  spinner = spin;
  noAdTips = tip;
}

bool UIAdsShowManager::IsTipShown() const {
  GameObject* g = noAdTips.get();
  return g && g->ActiveSelf();
}

// Acquire and Release must pair up, so a call that changes nothing returns early: two Lock(true)
// in a row take one pause, and a single Lock(false) ends it.
void UIAdsShowManager::Lock(bool on) {
  if (on == locked_) return;
  locked_ = on;
  if (on)
    AdPause::Acquire();
  else
    AdPause::Release();
  if (GameObject* g = lockScreen.get()) g->SetActive(on);
  spin = 0;
}

void UIAdsShowManager::PopupTips() {
  if (GameObject* g = noAdTips.get()) g->SetActive(true);
  // A second tip while one is up restarts the full time.
  tipLeft = tipShowTime;
}

void UIAdsShowManager::ShowRewardedVideo(std::function<void(bool, const AdsCallbackInfo*)> callback,
                                         const std::string& unit, const std::string& scene) {
  curRewardVideoUnitName = unit;
  curSceneName = scene;
  rewardedCallback = std::move(callback);
  InitShowAds(eShowAdsType::RewardedVideo, true);
}

void UIAdsShowManager::ShowInterstitial(const std::string& unit, std::function<void(bool)> callback,
                                        const std::string& scene, bool isCanLock) {
  curInterstitialUnitName = unit;
  curSceneName = scene;
  interstitialCallback = std::move(callback);
  InitShowAds(eShowAdsType::Interstitial, isCanLock);
}

void UIAdsShowManager::InitShowAds(eShowAdsType type, bool isCanLock) {
  MediationAdManager* m = MediationAdManager::Instance();
  if (!m || !m->IsInitialized()) {
    // No network: the request is answered at once instead of leaving a page waiting.
    if (type == eShowAdsType::RewardedVideo) {
      PopupTips();
      // Moved to a local first, because the callback may make a new request, which assigns
      // rewardedCallback while this one is still running.
      if (auto cb = std::move(rewardedCallback)) cb(false, nullptr);
    } else if (auto cb = std::move(interstitialCallback)) {
      cb(false);
    }
    return;
  }
  showAdsType = type;
  elapsedTime = 0;
  checkAdTime = 0;
  isRun = true;
  if (type == eShowAdsType::RewardedVideo) {
    if (GameObject* g = noAdTips.get()) g->SetActive(false);
    Lock(true);
    currentTimeout = rewardedVideoTimeout;
    if (!m->IsReady(AdFormat::Rewarded, curRewardVideoUnitName)) m->Load(AdFormat::Rewarded, curRewardVideoUnitName);
  } else {
    // An interstitial may wait without the lock; polling and timeout run the same.
    Lock(isCanLock);
    currentTimeout = interstitialTimeout;
    if (!m->IsReady(AdFormat::Interstitial, curInterstitialUnitName))
      m->Load(AdFormat::Interstitial, curInterstitialUnitName);
  }
  // An ad that is ready already shows within this call, without waiting for the first poll.
  TryShow();
}

// True means the request is over, not that an ad plays: a refused show also ends it, with the
// answer false. False leaves it open for the next poll or the timeout.
bool UIAdsShowManager::TryShow() {
  MediationAdManager* m = MediationAdManager::Instance();
  if (!m) return false;
  if (showAdsType == eShowAdsType::RewardedVideo) {
    if (!m->IsReady(AdFormat::Rewarded, curRewardVideoUnitName)) return false;
    Lock(false);
    isRun = false;
    // Copied, so that the refusal below can still answer through it after the callback has been
    // handed over.
    auto cb = rewardedCallback;
    if (!m->ShowFullScreen(AdFormat::Rewarded, curRewardVideoUnitName, curSceneName, cb)) {
      PopupTips();
      if (cb) cb(false, nullptr);
    }
    return true;
  }
  if (!m->IsReady(AdFormat::Interstitial, curInterstitialUnitName)) return false;
  Lock(false);
  isRun = false;
  auto cb = std::move(interstitialCallback);
  // No callback is passed on: the interstitial's caller is answered as soon as this call returns,
  // with its result.
  bool shown = m->ShowFullScreen(AdFormat::Interstitial, curInterstitialUnitName, curSceneName, nullptr);
  if (cb) cb(shown);
  return true;
}

void UIAdsShowManager::Update() {
  // Unscaled, since the lock stops scaled time and the timeout would then never come.
  float dt = Runtime::Current().clock().UnscaledDeltaTime();
  if (tipLeft > 0 && (tipLeft -= dt) <= 0)
    if (GameObject* g = noAdTips.get()) g->SetActive(false);
  if (locked_)
    if (GameObject* s = spinner.get()) {
      spin += dt * 260;
      s->transform().SetLocalRotation(Quat::AngleZ(-spin));
    }
  if (!isRun) return;
  elapsedTime += dt;
  checkAdTime += dt;
  if (checkAdTime >= kPollPeriod) {
    // Keeps the remainder instead of starting from zero: a poll at 0.52 s carries 0.02 s over to
    // the next.
    checkAdTime -= kPollPeriod;
    if (TryShow()) return;
  }
  // Checked after the poll, so an ad which that poll finds ready in the timeout's own frame still
  // shows.
  if (elapsedTime < currentTimeout) return;
  elapsedTime = 0;
  Lock(false);
  isRun = false;
  MediationAdManager* m = MediationAdManager::Instance();
  if (showAdsType == eShowAdsType::RewardedVideo) {
    auto cb = std::move(rewardedCallback);
    // The fallback is used only if it is ready now; no load is started for it here. When it is
    // refused, cb still holds the callback for the false answer.
    if (m && rewardDefaultEnable && m->IsReady(AdFormat::Rewarded, "default") &&
        m->ShowFullScreen(AdFormat::Rewarded, "default", curSceneName, cb))
      return;
    PopupTips();
    if (cb) cb(false, nullptr);
  } else {
    auto cb = std::move(interstitialCallback);
    bool ready = m && interstitialDefaultEnable && m->IsReady(AdFormat::Interstitial, "default");
    if (cb) cb(ready);
    if (ready) m->ShowFullScreen(AdFormat::Interstitial, "default", curSceneName, nullptr);
  }
}
