#pragma once
// Pages side by side in a horizontal scroll area that snap to the nearest page after a drag and can be
// jumped or pulled to by index. The view watches its scroll rect's drags, so it does not matter which
// of the two components takes the pointer events.

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/scroll_rect.h"

enum class StartupMode { OnWake = 0, OnStart = 1 };

class UIPageView : public engine::Component {
 public:
  StartupMode startMode = StartupMode::OnWake;
  bool isCanDrag = true;
  float smooting = 4;
  float sensitivity = 1;
  engine::ScrollRect* scrollRect = nullptr;
  // Lays the pages out in a centred row (padding so each page sits in the middle of the view).
  bool isSetLayoutgroup = true;
  float itemWidth = 354;
  float itemHeight = 512;
  std::function<void(int)> OnPageChanged;

  void InitPageView();
  void PageTo(int index);
  void PullTo(int index);
  void SetPageIndex(int index);
  int TargetPageIndex() const { return targetPageIndex; }
  int CurPageIndex() const { return curPageIndex; }
  int TotalPage() const { return static_cast<int>(posList.size()); }
  float ItemWidth() const { return itemWidth; }
  float ItemHeight() const { return itemHeight; }
  const std::vector<float>& PosList() const { return posList; }
  bool IsMoving() const { return moving; }

  void OnBeginDrag();
  void OnEndDrag();

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void MoveTo(int index);
  void Changed(int index);

  std::vector<float> posList;
  int targetPageIndex = 0;
  int curPageIndex = -1;
  bool moving = false;
  float moveStart = 0;
  float moveElapsed = 0;
  float dragStartPos = 0;
  bool wasDragging = false;
};
