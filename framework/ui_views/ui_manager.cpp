/*
 * Start prepares and hides the listed views, then opens the home view. ShowView, BackView, Back
 * and Home all lead to Show, which swaps the current view and records the one left unless the step
 * goes back.
 */
#include "framework/ui_views/ui_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

void UIManager::Start() {
  for (UIView* v : mUIViewList) {
    if (!v) continue;
    v->UICG();
    v->Init();
    if (!isObjectActiveEnable) v->gameObject()->SetActive(true);
    v->IsObjectActiveEnable = isObjectActiveEnable;
    v->HideView(false, true);
  }
  Show(mHomeScreenId, false, true);
}

UIView* UIManager::GetUIViewById(const std::string& id) const {
  for (UIView* v : mUIViewList)
    if (v && v->id == id) return v;
  return nullptr;
}

void UIManager::Show(const std::string& uiViewId, bool back, bool immediate) {
  UIView* view = GetUIViewById(uiViewId);
  // Checked before anything is hidden, so an unknown id leaves the current view showing.
  if (!view) {
    engine::Log::Error("UIManager could not find uiview with the given id:" + uiViewId);
    return;
  }
  if (mCurUIView) {
    mCurUIView->HideView(back, immediate);
    if (!back) mBackStack.push_back(mCurUIView->id);
    // CurrentUIViewId still gives the old view during this callback, and the new one during
    // OnShowingUIView.
    if (OnSwitchingUIView) OnSwitchingUIView(mCurUIView->id, uiViewId);
  }
  view->ShowView(back, immediate);
  mCurUIView = view;
  if (OnShowingUIView) OnShowingUIView(uiViewId);
}

void UIManager::ShowView(const std::string& uiViewId, bool immediate) {
  if (mCurUIView && mCurUIView->id == uiViewId) return;
  Show(uiViewId, false, immediate);
}

void UIManager::BackView(const std::string& uiViewId) {
  if (mCurUIView && mCurUIView->id == uiViewId) return;
  Show(uiViewId, true, false);
}

void UIManager::Back() {
  if (mBackStack.empty()) return;
  // Copied because pop_back destroys the stored string.
  std::string id = mBackStack.back();
  mBackStack.pop_back();
  Show(id, true, false);
}

void UIManager::Home() {
  if (mCurUIView && mCurUIView->id == mHomeScreenId) return;
  Show(mHomeScreenId, true, false);
  // Back does nothing after this until another view is opened.
  mBackStack.clear();
}
