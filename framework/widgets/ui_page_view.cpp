/*
 * Turns page indices into normalized scroll positions and moves the scroll rect between them.
 * InitPageView fills posList, and the public paging calls return early while it is empty. PageTo
 * jumps at once, while PullTo and the end of a drag go through MoveTo, which records a start and a
 * target for Update to play out. During such a move targetPageIndex changes at once and
 * curPageIndex on arrival.
 */
#include "framework/widgets/ui_page_view.h"

#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/time/tween.h"

namespace {
// Needs n of at least 1: with n = 0 an index of 0 would give -1, so the callers check posList
// first.
int Clamp(int i, int n) { return i < 0 ? 0 : (i >= n ? n - 1 : i); }
}  // namespace

void UIPageView::Awake() {
  if (startMode == StartupMode::OnWake) InitPageView();
}

void UIPageView::Start() {
  if (startMode == StartupMode::OnStart) InitPageView();
}

void UIPageView::InitPageView() {
  if (!scrollRect || !scrollRect->Content()) {
    engine::Log::Error("[UIPageView] needs a scroll rect with content");
    return;
  }
  engine::RectTransform* view = scrollRect->gameObject()->GetComponent<engine::RectTransform>();
  engine::RectTransform* content = scrollRect->Content();
  int n = content->gameObject()->ChildCount();
  if (isSetLayoutgroup && view) {
    // Half the space left beside one page. With a view 600 wide and pages of 354, padX is 123 and
    // the first page's centre lies at 123 + 177 = 300, the middle of the view.
    int padX = static_cast<int>((view->Width() - itemWidth) / 2);
    int padY = static_cast<int>((view->Height() - itemHeight) / 2);
    content->SetAnchors({0, 0}, {0, 1});
    content->SetPivot({0, 0.5f});
    content->SetSizeDelta({2.0f * padX + n * itemWidth, 0});
    for (int i = 0; i < n; ++i) {
      engine::GameObject* child = content->gameObject()->GetChild(i);
      auto* rt = child->GetOrAddComponent<engine::RectTransform>();
      rt->SetAnchors({0, 1}, {0, 1});
      rt->SetPivot({0.5f, 0.5f});
      rt->SetSizeDelta({itemWidth, itemHeight});
      rt->SetAnchoredPosition({padX + (i + 0.5f) * itemWidth, -(padY + itemHeight / 2)});
    }
  }
  posList.clear();
  // Evenly spaced stops from 0 to 1, so three pages give 0, 0.5 and 1. A single page gets 0, which
  // avoids dividing by zero.
  for (int i = 0; i < n; ++i) posList.push_back(n > 1 ? static_cast<float>(i) / (n - 1) : 0.0f);
  content->SetAnchoredPosition({0, 0});
  engine::Ref<UIPageView> self(this);
  engine::Tween::NextFrame([self] {
    if (UIPageView* v = self.get()) v->PageTo(0);
  });
}

void UIPageView::Changed(int index) {
  // curPageIndex starts at -1, so the first PageTo(0) still notifies.
  if (index == curPageIndex) return;
  curPageIndex = index;
  if (OnPageChanged) OnPageChanged(index);
}

void UIPageView::PageTo(int index) {
  if (posList.empty() || !scrollRect) return;
  index = Clamp(index, TotalPage());
  moving = false;
  targetPageIndex = index;
  scrollRect->StopMovement();
  scrollRect->SetHorizontalNormalizedPosition(posList[index]);
  Changed(index);
  engine::Log::Info("PageTo index: " + std::to_string(index));
}

void UIPageView::MoveTo(int index) {
  targetPageIndex = index;
  moveStart = scrollRect->HorizontalNormalizedPosition();
  moveElapsed = 0;
  if (std::fabs(posList[index] - moveStart) < std::numeric_limits<float>::epsilon()) {
    moving = false;
    Changed(index);
    return;
  }
  moving = true;
  scrollRect->StopMovement();
}

void UIPageView::PullTo(int index) {
  if (posList.empty() || !scrollRect) return;
  MoveTo(Clamp(index, TotalPage()));
}

void UIPageView::SetPageIndex(int index) {
  if (posList.empty()) return;
  // Sets both indices without scrolling or calling OnPageChanged.
  targetPageIndex = curPageIndex = Clamp(index, TotalPage());
}

void UIPageView::OnBeginDrag() {
  if (!isCanDrag || !scrollRect) return;
  moving = false;
  dragStartPos = scrollRect->HorizontalNormalizedPosition();
}

void UIPageView::OnEndDrag() {
  if (!isCanDrag || posList.empty() || !scrollRect) return;
  float cur = scrollRect->HorizontalNormalizedPosition();
  // Carries the drag on in its own direction before choosing a page. With three pages and
  // sensitivity 1, dragging from 0 to 0.2 gives 0.4, which picks the page at 0.5 although 0.2
  // itself is nearer 0.
  float p = engine::mathf::Clamp01(cur + (cur - dragStartPos) * sensitivity);
  int best = 0;
  for (int i = 1; i < TotalPage(); ++i)
    if (std::fabs(posList[i] - p) < std::fabs(posList[best] - p)) best = i;
  MoveTo(best);
}

void UIPageView::Update() {
  if (scrollRect) {
    bool dragging = scrollRect->IsDragging();
    if (dragging && !wasDragging) OnBeginDrag();
    if (!dragging && wasDragging) OnEndDrag();
    wasDragging = dragging;
  }
  if (!moving || !scrollRect) return;
  moveElapsed += engine::Time::DeltaTime();
  // smooting is the inverse of the duration: at 4 the linear move takes a quarter of a second.
  float t = engine::mathf::Clamp01(moveElapsed * smooting);
  scrollRect->StopMovement();
  scrollRect->SetHorizontalNormalizedPosition(moveStart + t * (posList[targetPageIndex] - moveStart));
  if (t >= 1) {
    moving = false;
    Changed(targetPageIndex);
  }
}
