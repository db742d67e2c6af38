/*
 * Checks weighted picking, a page view, a toggle, a recycling list and text with links and inline
 * images. Picking and markup parsing are called directly; the other tests build objects on a
 * canvas in a headless app, set fields and callbacks, step frames so that layout and animation can
 * run, then compare positions and recorded events.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "framework/pools/pools_manager.h"
#include "framework/widgets/recyclable_list.h"
#include "framework/widgets/toggle_controller.h"
#include "framework/widgets/ui_link_image_text.h"
#include "framework/widgets/ui_page_view.h"
#include "framework/widgets/weighted_list.h"
#include "tests/support/render_fixtures.h"
#include "tests/support/test_runtime.h"

using namespace engine;
using namespace testing_support;

TEST(WeightedList, PicksInProportionToWeight) {
  Runtime rt(VirtualOptions());
  LogCapture log;
  WeightedList<char> list;
  list.Add('a', 1);
  list.Add('b', 3);
  EXPECT_EQ(list.TotalWeight(), 4);
  Random random(3);
  int b = 0;
  // The comparison adds 1 for a 'b', whose share should be 3 / 4. The tolerance of 0.03 is over
  // four standard deviations for 4000 draws (about 0.007), and the fixed seed makes the run
  // repeatable.
  for (int i = 0; i < 4000; ++i) b += list.GetRandomItem(random) == 'b';
  EXPECT_NEAR(b / 4000.0, 0.75, 0.03);

  WeightedList<char> zero;
  zero.Add('x', 0);
  zero.Add('y', 0);
  // A total of 0 gives no proportion to draw by, so the first item is the answer; an empty list
  // gives a result that tests false.
  EXPECT_EQ(zero.GetRandomItem(random), 'x');
  EXPECT_TRUE(log.Contains("All weights are 0. Returning element with index 0."));
  EXPECT_FALSE(WeightedList<int>().GetRandomItem(random));
  EXPECT_TRUE(log.Contains("Weighted list can't be empty"));
}

namespace {
// 600x800 screen, one canvas unit per pixel.
struct Widgets : ::testing::Test {
  std::unique_ptr<App> app = MakeHeadlessApp(600, 800);
  Canvas* canvas = MakeCanvas("c", {600, 800});
  LogCapture log;
};
}  // namespace

TEST_F(Widgets, PageViewPullsClampsAndSnapsAfterADrag) {
  GameObject* viewObj = MakeUiObject(canvas->gameObject(), "pages", {0.5f, 0.5f}, {600, 800});
  viewObj->AddComponent<Image>()->SetColor(Color::Clear());
  auto* scroll = viewObj->AddComponent<ScrollRect>();
  scroll->SetVertical(false);
  scroll->SetHorizontal(true);
  GameObject* content = MakeUiObject(viewObj, "content", {0, 0.5f}, {10, 800});
  scroll->SetContent(content->GetComponent<RectTransform>());
  for (int i = 0; i < 5; ++i) MakeUiObject(content, "page" + std::to_string(i), {0, 1}, {10, 10});
  // The page view is added while its object is inactive, so scrollRect and the callback are set
  // before it wakes and page 0 is the first change recorded.
  viewObj->SetActive(false);
  auto* view = viewObj->AddComponent<UIPageView>();
  view->scrollRect = scroll;
  std::vector<int> changes;
  view->OnPageChanged = [&](int i) { changes.push_back(i); };
  viewObj->SetActive(true);  // wakes: lays out and jumps to page 0 next frame
  app->StepFrame();
  app->StepFrame();
  ASSERT_EQ(view->TotalPage(), 5);
  // Five pages split the scroll range into four steps, so page i rests at i / 4.
  EXPECT_EQ(view->PosList()[1], 0.25f);
  // 123 is (600 - 354) / 2, the margin that centres a 354-unit page in the view. The width of 2016
  // leaves 2016 - 600 = 1416 = 4 * 354 to scroll, so a step of 0.25 is exactly one page.
  EXPECT_EQ(content->GetComponent<RectTransform>()->SizeDelta().x, 2 * 123 + 5 * 354.0f);
  EXPECT_EQ(view->CurPageIndex(), 0);

  // Index 7 is past the end and clamps to page 4, which is also the index reported.
  view->PullTo(7);
  for (int i = 0; i < 16; ++i) app->StepFrame();  // 0.25 s at the default smoothing
  EXPECT_FALSE(view->IsMoving());
  EXPECT_EQ(view->CurPageIndex(), 4);
  EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 1.0f, 1e-4f);

  view->PageTo(1);
  view->OnBeginDrag();
  // Page 1 rests at 0.25 and page 2 at 0.5, so the middle is 0.375; the thrown position, 0.55, is
  // still nearest to page 2.
  scroll->SetHorizontalNormalizedPosition(0.40f);  // dragged a little past the middle of 1 and 2
  view->OnEndDrag();                               // thrown on: 0.40 + 0.15 -> page 2
  for (int i = 0; i < 20; ++i) app->StepFrame();
  EXPECT_EQ(view->CurPageIndex(), 2);
  EXPECT_EQ(changes, (std::vector<int>{0, 4, 1, 2}));
  EXPECT_TRUE(log.Contains("PageTo index: 1"));

  // A real drag to the left, a little under half a page, snaps on to page 3.
  app->input().QueuePointerDown({400, 400});
  app->StepFrame();
  // The pointer travels 140 units, at most 140 / 1416 = 0.10 of the range, so the view gets from
  // 0.5 to about 0.60. That is short of the middle at 0.625, so reaching page 3 depends on the
  // throw at release.
  for (int x = 400; x >= 260; x -= 20) {
    app->input().QueuePointerMove({static_cast<float>(x), 400});
    app->StepFrame();
  }
  app->input().QueuePointerUp({260, 400});
  for (int i = 0; i < 30; ++i) app->StepFrame();
  EXPECT_EQ(view->CurPageIndex(), 3);
  EXPECT_NEAR(scroll->HorizontalNormalizedPosition(), 0.75f, 1e-4f);
}

TEST_F(Widgets, ToggleAnimatesToTheOtherStateAndReportsOnce) {
  GameObject* g = MakeUiObject(canvas->gameObject(), "toggle", {0.5f, 0.5f}, {120, 60});
  auto* toggle = g->AddComponent<ToggleController>();
  toggle->toggleBgImage = g->AddComponent<Image>();
  toggle->handle = MakeUiObject(g, "handle", {0.5f, 0.5f}, {50, 50})->GetComponent<RectTransform>();
  toggle->onIcon = MakeUiObject(g, "on", {0.5f, 0.5f}, {20, 20})->AddComponent<Image>();
  toggle->offIcon = MakeUiObject(g, "off", {0.5f, 0.5f}, {20, 20})->AddComponent<Image>();
  toggle->onPosX = 30;
  // Called by hand once the images, handle and onPosX are assigned, so that it works from them.
  // The callback is attached afterwards, which keeps the starting state out of the recorded
  // events.
  toggle->Awake();
  std::vector<bool> events;
  toggle->OnValueChange = [&](bool on) { events.push_back(on); };
  app->StepFrame();
  EXPECT_EQ(toggle->handle->AnchoredPosition().x, -30);
  EXPECT_EQ(toggle->offIcon->color().a, 1);
  toggle->Switching();
  for (int i = 0; i < 30; ++i) app->StepFrame();
  EXPECT_TRUE(toggle->isOn);
  EXPECT_EQ(events, std::vector<bool>{true});
  EXPECT_EQ(toggle->handle->AnchoredPosition().x, 30);
  EXPECT_EQ(toggle->toggleBgImage->color(), toggle->onColorBg);
  EXPECT_EQ(toggle->onIcon->color().a, 1);
  toggle->Toggle(false, false);
  EXPECT_FALSE(toggle->isOn);
  EXPECT_EQ(toggle->handle->AnchoredPosition().x, -30);
}

TEST_F(Widgets, RecyclingListScrollsTenThousandRowsWithAScreenfulOfItems) {
  GameObject::Create("Pools")->AddComponent<PoolsManager>();
  GameObject* viewObj = MakeUiObject(canvas->gameObject(), "list", {0.5f, 0.5f}, {600, 800});
  viewObj->AddComponent<Image>()->SetColor(Color::Clear());
  auto* scroll = viewObj->AddComponent<ScrollRect>();
  GameObject* content = MakeUiObject(viewObj, "content", {0.5f, 1}, {600, 10});
  scroll->SetContent(content->GetComponent<RectTransform>());
  auto row = MakeTemplate("Row", [](GameObject& g) {
    g.AddComponent<RectTransform>();
    g.AddComponent<Image>();
    g.AddComponent<Button>();
    g.AddComponent<ClickableListItem>();
  });
  auto* list = viewObj->AddComponent<RecyclableListHandler<int>>();
  list->Setup("row", row, scroll, content->GetComponent<RectTransform>(), 100);
  int created = 0;
  list->OnListItemCreated = [&](ClickableListItem*, int, const int&) { ++created; };
  std::vector<int> clicked;
  list->OnListItemClicked = [&](int index, const int& data) { clicked.push_back(index * 1000 + data); };
  std::vector<int> data(10000);
  for (int i = 0; i < 10000; ++i) data[i] = i % 7;
  list->UpdateDataObjects(data);
  app->StepFrame();

  EXPECT_EQ(list->LiveItemCount(), 9);  // rows 0..8 touch an 800-unit view
  EXPECT_EQ(content->GetComponent<RectTransform>()->SizeDelta().y, 1000000);

  auto* contentRt = content->GetComponent<RectTransform>();
  // A step jumps 37 rows, more than a screenful, so the visible rows are replaced each time. The
  // 268 steps of about 9 rows report some 2400 items through the callback, though no more than 10
  // are live at once.
  for (float y = 0; y < 999000; y += 3731) {
    contentRt->SetAnchoredPosition({0, y});
    app->StepFrame();
    ASSERT_LE(list->LiveItemCount(), 10);
  }
  contentRt->SetAnchoredPosition({0, 500000});
  app->StepFrame();
  // 500000 / 100 puts row 5000 at the top. Row 5003 sits at -5003 * 100 and holds 5003 % 7 = 5, so
  // its click records 5003005.
  EXPECT_EQ(list->topItemIndex, 5000);
  ClickableListItem* item = list->ItemAt(5003);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(std::any_cast<int>(item->Data), 5003 % 7);
  EXPECT_EQ(item->RectT()->AnchoredPosition().y, -500300);
  item->uiButton->onClick.Invoke();
  EXPECT_EQ(clicked, std::vector<int>{5003 * 1000 + 5003 % 7});
  std::vector<ClickableListItem*> all;
  app->runtime().FindObjectsOfType(all, true);
  EXPECT_LE(all.size(), 10u);  // a screenful and one row
  EXPECT_GT(created, 2000);
}

TEST(UILinkImageText, MarkupBecomesShownTextLinksAndImages) {
  // The quad becomes one U+3000 space, three bytes in UTF-8, and link offsets count bytes of the
  // shown text: "the terms" spans 5 to 14.
  auto p = UILinkImageText::Parse("Read <a href=terms>the terms</a> <quad name=coin size=40 width=1.5 /> now");
  EXPECT_EQ(p.shown, "Read the terms \xE3\x80\x80 now");
  ASSERT_EQ(p.links.size(), 1u);
  EXPECT_EQ(p.links[0].href, "terms");
  EXPECT_EQ(p.shown.substr(p.links[0].begin, p.links[0].end - p.links[0].begin), "the terms");
  ASSERT_EQ(p.quads.size(), 1u);
  EXPECT_EQ(p.quads[0].name, "coin");
  EXPECT_EQ(p.quads[0].size, 40);
  EXPECT_EQ(p.quads[0].width, 1.5f);
  EXPECT_EQ(p.withTags, "Read <color=#3A7BFF>the terms</color> \xE3\x80\x80 now");

  // A name with spaces, a size of 12.5% and a width of .5 are accepted. A size of "5.", an href
  // with a space and link text across a line break leave the markup as it was. Two adjacent links
  // must stay separate.
  const struct {
    const char* markup;
    const char* shown;
    size_t quads, links;
  } cases[] = {
      {"<quad name=big coin size=12.5% width=.5 />!", "\xE3\x80\x80!", 1, 0},
      {"<quad name=x size=5. width=1 />", "<quad name=x size=5. width=1 />", 0, 0},
      {"<a href=a b>no</a>", "<a href=a b>no</a>", 0, 0},
      {"<a href=u>two\nlines</a>", "<a href=u>two\nlines</a>", 0, 0},
      {"<a href=u>one</a><a href=v>two</a>", "onetwo", 0, 2},
      {"<b>bold</b>", "<b>bold</b>", 0, 0},
  };
  for (auto c : cases) {
    auto q = UILinkImageText::Parse(c.markup);
    EXPECT_EQ(q.shown, c.shown) << c.markup;
    EXPECT_EQ(q.quads.size(), c.quads) << c.markup;
    EXPECT_EQ(q.links.size(), c.links) << c.markup;
  }
  EXPECT_EQ(UILinkImageText::Parse("<quad name=big coin size=12.5% width=.5 />").quads.at(0).name, "big coin");
}

TEST_F(Widgets, LinkTextReportsClicksInsideItsLinkOnly) {
  GameObject* g = MakeUiObject(canvas->gameObject(), "label", {0.5f, 0.5f}, {560, 80});
  auto* label = g->AddComponent<UILinkImageText>();
  label->SetFontSize(30);
  label->SetWrap(false);
  label->SetLinkText("Read <a href=terms>the terms</a> <quad name=coin size=30 width=1 />");
  std::vector<std::string> hrefs;
  label->onHrefClick.Add([&](std::string h) { hrefs.push_back(h); });
  app->StepFrame();
  ASSERT_EQ(label->LinkBoxes().size(), 1u);
  Rect box = label->LinkBoxes()[0];
  // The 560-unit label is centred on its origin, so its left edge is at -280; the outside click at
  // x = -275 therefore lands before the link.
  EXPECT_GT(box.x, -280 + 30);  // after "Read "
  auto* rt = g->GetComponent<RectTransform>();
  PointerEventData inside, outside;
  // Pointer events carry screen positions, so points in the label's own space are converted first.
  inside.position = rt->LocalToScreen().Apply({box.x + box.width / 2, box.y + box.height / 2});
  outside.position = rt->LocalToScreen().Apply({-275, box.y + box.height / 2});
  label->OnPointerClick(outside);
  label->OnPointerClick(inside);
  EXPECT_EQ(hrefs, std::vector<std::string>{"terms"});
  EXPECT_EQ(g->ChildCount(), 1);  // the pooled image
}
