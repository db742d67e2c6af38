#pragma once
// Pop-up windows opened by id over the views (UIPopupManager), each with its show and hide animation.

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/curve.h"
#include "engine/core/singleton_component.h"
#include "framework/ui_views/ui_element.h"

enum class PopupType { Fade = 0, Zoom = 1, Popup_Top = 2, Popup_Bottom = 3, SwipeFromLeft = 4, SwipeFromRight = 5 };
enum class PopupState { Shown = 0, Hidden = 1, Showing = 2, Hidding = 3 };

using PopupParams = std::vector<std::any>;
using PopupClosed = std::function<void(bool cancelled, const PopupParams& paramList)>;

class UIPopup : public UIElement {
 public:
  float Duration = 0.3f;
  PopupType Type = PopupType::Zoom;
  std::optional<engine::AnimationCurve> AnimationCurve;
  // The rectangle that moves or scales (the pop-up's own when unset).
  engine::RectTransform* AnimationContanier = nullptr;

  PopupState State() const { return mState; }

  bool Show() { return Show({}, nullptr); }
  // Only from Hidden; false (and nothing changes) otherwise.
  bool Show(const PopupParams& paramList, PopupClosed popupClosedCB);
  void Hide(bool cancelled) { Hide(cancelled, {}); }
  void Hide(bool cancelled, const PopupParams& paramList);
  // Hides not cancelled, with the one-element parameter list [action].
  void HideWithAction(const std::string& action) { Hide(false, {std::any(action)}); }

  virtual void Init();
  virtual void OnShowing(const PopupParams& paramList) { (void)paramList; }
  virtual void OnShowed() {}
  virtual void OnHiding() {}
  // The base leaves the manager's list of open pop-ups; overrides must call it.
  virtual void OnHided();

 private:
  void Animate(bool show);
  engine::RectTransform* Container() { return AnimationContanier ? AnimationContanier : RectT(); }
  void Finished(bool show);

  PopupState mState = PopupState::Hidden;
  PopupClosed mCloseCB;
};

struct PopupSetting {
  std::string PopupId;
  UIPopup* Popup = nullptr;
};

class UIPopupManager : public engine::SingletonComponent<UIPopupManager> {
 public:
  std::vector<PopupSetting> popupSettings;

  void Show(const std::string& id) { Show(id, {}, nullptr); }
  void Show(const std::string& id, PopupClosed popupClosedCB) { Show(id, {}, std::move(popupClosedCB)); }
  void Show(const std::string& id, const PopupParams& paramList, PopupClosed popupClosedCB);
  // Hides it cancelled; false when no open pop-up has that id.
  bool CloseActivePopup(const std::string& id);
  void CloseActivePopup();
  void CloseAllActivePopup();
  int OpenPopupCount() const { return static_cast<int>(activePopupList.size()); }
  int GetActivePopupCount() const { return OpenPopupCount(); }
  UIPopup* GetUIPopupById(const std::string& id) const;
  const std::vector<UIPopup*>& ActivePopups() const { return activePopupList; }

  void Remove(UIPopup* popup);

 protected:
  void OnSingletonAwake() override;

 private:
  std::vector<UIPopup*> activePopupList;
};
