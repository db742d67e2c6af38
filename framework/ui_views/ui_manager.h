#pragma once
// Switches the framework's views by id, keeping a back stack of the views left.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/singleton_component.h"
#include "framework/ui_views/ui_view.h"

class UIManager : public engine::SingletonComponent<UIManager> {
 public:
  std::string mHomeScreenId = "MainMenu";
  bool isObjectActiveEnable = false;
  std::vector<UIView*> mUIViewList;
  std::function<void(const std::string&, const std::string&)> OnSwitchingUIView;  // from, to
  std::function<void(const std::string&)> OnShowingUIView;

  // Nothing when the view is already current.
  void ShowView(const std::string& uiViewId, bool immediate = false);
  // Shows the view as a step back (nothing pushed) when it is not current.
  void BackView(const std::string& uiViewId);
  void Back();
  void Home();
  void ClearBackStack() { mBackStack.clear(); }
  UIView* GetUIViewById(const std::string& id) const;
  std::string CurrentUIViewId() const { return mCurUIView ? mCurUIView->id : std::string(); }
  const std::string& HomeScreenId() const { return mHomeScreenId; }
  const std::vector<std::string>& BackStack() const { return mBackStack; }

  void Start() override;

 private:
  void Show(const std::string& uiViewId, bool back, bool immediate);
  std::vector<std::string> mBackStack;
  UIView* mCurUIView = nullptr;
};
