#pragma once
// A vertical list over any number of data objects that holds real items only for the rows in view:
// rows are a fixed height, the content is sized for all of them, and items come from the keyed pools
// (listItemTemplateTag) and go back there when they scroll out. Scrolling 10,000 rows costs what a
// screenful does.

#include <algorithm>
#include <any>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "framework/pools/pools_manager.h"
#include "framework/widgets/clickable_list_item.h"

template <class T>
class RecyclableListHandler : public engine::Component {
 public:
  std::string listItemTemplateTag;
  std::vector<T> dataObjects;
  engine::ObjectTemplateRef listItemTemplate;
  engine::RectTransform* listContainer = nullptr;
  engine::ScrollRect* listScrollRect = nullptr;
  float itemHeight = 100;
  float spacing = 0;
  int topItemIndex = 0;
  int bottomItemIndex = -1;
  // An item took row index (fill its visuals here).
  std::function<void(ClickableListItem*, int, const T&)> OnListItemCreated;
  std::function<void(int, const T&)> OnListItemClicked;

  // The pool is made from the template under the tag when it does not exist yet, holding a screenful
  // of rows and the one that peeks in while scrolling.
  void Setup(const std::string& tag, const engine::ObjectTemplateRef& tmpl, engine::ScrollRect* scroll,
             engine::RectTransform* container, float rowHeight) {
    listItemTemplateTag = tag;
    listItemTemplate = tmpl;
    listScrollRect = scroll;
    listContainer = container;
    itemHeight = rowHeight;
    auto* view = scroll ? scroll->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    int rows = view && rowHeight > 0 ? static_cast<int>(std::ceil(view->Height() / rowHeight)) + 1 : 1;
    if (PoolsManager* pools = PoolsManager::Instance()) pools->CreatePools("RecyclableList", tag, tmpl, rows);
  }

  void UpdateDataObjects(std::vector<T> list) {
    dataObjects = std::move(list);
    Reset();
  }
  // Rebuilds the visible items' contents from the data (after the data changed in place).
  void Refresh() {
    RemoveAllListItems();
    Layout();
  }
  // Back to the top, every item returned and the content sized for the data.
  void Reset() {
    RemoveAllListItems();
    if (listContainer) listContainer->SetAnchoredPosition({listContainer->AnchoredPosition().x, 0});
    Layout();
  }
  void RemoveAllListItems() {
    for (auto& [index, item] : liveItems_) Return(item);
    liveItems_.clear();
    topItemIndex = 0;
    bottomItemIndex = -1;
  }

  int LiveItemCount() const { return static_cast<int>(liveItems_.size()); }
  ClickableListItem* ItemAt(int index) const {
    auto it = liveItems_.find(index);
    return it == liveItems_.end() ? nullptr : it->second.get();
  }

  void LateUpdate() override { Layout(); }

 private:
  float Row() const { return itemHeight + spacing; }

  void Layout() {
    if (!listContainer || !listScrollRect || itemHeight <= 0) return;
    auto* view = listScrollRect->gameObject()->GetComponent<engine::RectTransform>();
    if (!view) return;
    int n = static_cast<int>(dataObjects.size());
    listContainer->SetAnchors({0, 1}, {1, 1});
    listContainer->SetPivot({0.5f, 1});
    listContainer->SetSizeDelta({0, n * Row()});
    float offset = std::max(0.0f, listContainer->AnchoredPosition().y);
    int top = std::clamp(static_cast<int>(std::floor(offset / Row())), 0, std::max(0, n - 1));
    int bottom = std::min(n - 1, static_cast<int>(std::floor((offset + view->Height()) / Row())));
    for (auto it = liveItems_.begin(); it != liveItems_.end();) {
      if (it->first < top || it->first > bottom || !it->second.get()) {
        Return(it->second);
        it = liveItems_.erase(it);
      } else {
        ++it;
      }
    }
    for (int i = top; i <= bottom; ++i)
      if (!liveItems_.count(i)) Take(i);
    topItemIndex = top;
    bottomItemIndex = bottom;
  }

  void Take(int index) {
    PoolsManager* pools = PoolsManager::Instance();
    engine::GameObject* obj = pools ? pools->GetObject(listItemTemplateTag) : nullptr;
    if (!obj) {
      engine::Log::Error("[RecyclableList] no pooled item for " + listItemTemplateTag);
      return;
    }
    obj->SetParent(listContainer->gameObject(), false);
    auto* item = obj->GetOrAddComponent<ClickableListItem>();
    auto* rt = item->RectT();
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({0, itemHeight});
    rt->SetAnchoredPosition({0, -index * Row()});
    item->Index = index;
    item->Data = dataObjects[index];
    engine::Ref<RecyclableListHandler> self(this);
    item->OnListItemClicked = [self](int i, const std::any&) {
      RecyclableListHandler* h = self.get();
      if (h && h->OnListItemClicked && i >= 0 && i < static_cast<int>(h->dataObjects.size()))
        h->OnListItemClicked(i, h->dataObjects[i]);
    };
    liveItems_[index] = engine::Ref<ClickableListItem>(item);
    if (OnListItemCreated) OnListItemCreated(item, index, dataObjects[index]);
  }

  void Return(const engine::Ref<ClickableListItem>& ref) {
    ClickableListItem* item = ref.get();
    if (!item) return;
    item->OnListItemClicked = nullptr;
    if (PoolsManager* pools = PoolsManager::Instance()) pools->Recycle(listItemTemplateTag, item->gameObject());
  }

  std::map<int, engine::Ref<ClickableListItem>> liveItems_;
};
