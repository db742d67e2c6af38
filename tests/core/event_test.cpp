// Multicast events raised while their own list changes: callbacks are shared, not copied, through a raise.
#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <string>

using engine::Event;

TEST(Event, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
  Event<int> e;
  std::string log;
  Event<int>::Id second = 0;
  e.Add([&](int v) {
    log += "a" + std::to_string(v);
    if (v == 1) {
      e.Remove(second);  // still runs in this raise
      e.Add([&](int w) { log += "c" + std::to_string(w); });
    }
    if (v == 1) e.Invoke(2);  // a raise inside the raise sees the changed list
  });
  second = e.Add([&](int v) { log += "b" + std::to_string(v); });
  e.Invoke(1);
  EXPECT_EQ(log, "a1a2c2b1");
  log.clear();
  e.Invoke(3);
  EXPECT_EQ(log, "a3c3");
}

TEST(Event, ACallbackThatRemovesItselfFinishesItsRun) {
  // The one callback of an event clears the event while running: its captures must stay alive.
  Event<> e;
  std::string seen;
  auto token = std::make_shared<std::string>("kept");
  e.Add([&e, &seen, token] {
    e.Clear();
    seen = *token;
  });
  token.reset();
  e.Invoke();
  EXPECT_EQ(seen, "kept");
  EXPECT_TRUE(e.Empty());
}
