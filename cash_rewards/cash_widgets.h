#pragma once
// Pieces the cash pages share: the money balance pill and the formatted balance.

#include <string>
#include <utility>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/time/tween.h"
#include "engine/ui/button.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace cash_ui {
// The dark pill at the top right with the banknote and the balance; returns its label.
engine::Text* MoneyPill(engine::GameObject* parent);
// "${0}" with the balance rounded to cents, in the number's shortest form ("$12.5", "$12").
std::string MoneyText();

// A button that is only a word on the dimmed page ("No, thanks", "Leave").
engine::Button* TextButton(engine::GameObject* parent, const std::string& name, const std::string& text,
                           engine::Vec2 position);
// A large button with the video mark before its label: pressing it asks for a rewarded video.
engine::Button* VideoButton(engine::GameObject* parent, const std::string& name, const std::string& text,
                            engine::Vec2 position, engine::Color face);

// Calls (page->*handler)() on every click while the page lives.
template <class Page>
void OnClick(engine::Button* button, Page* page, void (Page::*handler)());

// fn(*page, args...) for a later callback, run only while the page lives and its visit counter
// still holds the value it had now: callbacks of an earlier visit do nothing.
template <class Page, class F>
auto ForVisit(Page* page, int Page::*counter, F fn) {
  engine::Ref<Page> self(page);
  int id = page->*counter;
  return [self, counter, id, fn](auto&&... args) {
    Page* p = self.get();
    if (p && p->*counter == id) fn(*p, std::forward<decltype(args)>(args)...);
  };
}

// The message that floats up over a page and fades: a second one replaces a running one at once.
class FloatingMessage {
 public:
  static constexpr float DELAY = 1.0f;
  static constexpr float RISE = 300.0f;

  void Build(engine::GameObject* parent, engine::Vec2 position);
  // Hidden, back at its start.
  void Prepare();
  void Spawn(const std::string& text);
  bool IsShown() const;
  const std::string& Text() const;

 private:
  engine::Ref<engine::GameObject> root;
  engine::Text* label = nullptr;
  engine::Vec2 start;
  engine::TweenCaseRef tween;
};
template <class Page>
void OnClick(engine::Button* button, Page* page, void (Page::*handler)()) {
  engine::Ref<Page> self(page);
  button->onClick.Add([self, handler] {
    if (Page* p = self.get()) (p->*handler)();
  });
}

}  // namespace cash_ui
