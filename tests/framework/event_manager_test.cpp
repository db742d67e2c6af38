/*
 * Pins down when EventManager delivers: events sent before the first frame are held until it,
 * later ones reach their handlers inside SendEvent. Handlers append to a shared list of strings,
 * so both the number and the order of calls can be compared. Tests of immediate delivery therefore
 * step the runtime once before they send anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/events/event_manager.h"
#include "tests/support/test_runtime.h"

using namespace engine;

namespace {
struct Bus : ::testing::Test {
  // Declared before the runtime, so it is destroyed after it and outlives the handlers that write
  // to it.
  std::vector<std::string> got;
  Runtime rt{testing_support::VirtualOptions()};
  EventManager* bus = GameObject::Create("bus")->AddComponent<EventManager>();
  // Builds a handler that logs tag:id, plus the value of n if the event carries one, as in
  // a:shown:1. The value must be stored as an int, or any_cast throws.
  EventHandler Recorder(std::string tag) {
    return [this, tag](const std::string& id, const EventData& d) {
      auto it = d.find("n");
      got.push_back(tag + ":" + id + (it != d.end() ? ":" + std::to_string(std::any_cast<int>(it->second)) : ""));
    };
  }
};
}  // namespace

TEST_F(Bus, EarlyEventsWaitForTheFirstFrameAndUnheardOnesAreLost) {
  bus->RegisterEventHandler("shown", Recorder("a"));
  bus->SendEvent("shown", {{"n", 1}});
  bus->SendEvent("nobody", {{"n", 2}});  // no handler yet: dropped for good
  bus->RegisterEventHandler("nobody", Recorder("late"));
  EXPECT_TRUE(got.empty());
  rt.Step();
  EXPECT_EQ(got, std::vector<std::string>{"a:shown:1"});
  bus->SendEvent("shown", {{"n", 3}});
  EXPECT_EQ(got.back(), "a:shown:3");  // delivered at once after the first frame
}

TEST_F(Bus, HandlersChangedDuringADispatchApplyFromTheNextEvent) {
  rt.Step();
  EventHandlerId second = 0;
  bus->RegisterEventHandler("e", [&](const std::string&, const EventData&) {
    got.push_back("first");
    // The guard registers the second handler once, although this one runs for all three events.
    if (!second) second = bus->RegisterEventHandler("e", Recorder("second"));
  });
  bus->SendEvent("e");
  EXPECT_EQ(got, std::vector<std::string>{"first"});
  bus->SendEvent("e");
  EXPECT_EQ(got, (std::vector<std::string>{"first", "first", "second:e"}));
  bus->UnRegisterEventHandler("e", second);
  got.clear();
  bus->SendEvent("e");
  EXPECT_EQ(got, std::vector<std::string>{"first"});
}

TEST_F(Bus, SameHandlerTwiceRunsTwiceAndUnregisterRemovesOne) {
  rt.Step();
  auto h = Recorder("x");
  auto id1 = bus->RegisterEventHandler("e", h);
  bus->RegisterEventHandler("e", h);
  bus->SendEvent("e");
  EXPECT_EQ(got.size(), 2u);
  bus->UnRegisterEventHandler("e", id1);
  bus->SendEvent("e");
  // Two calls from the first event plus one from the handler that is left.
  EXPECT_EQ(got.size(), 3u);
}

TEST_F(Bus, NestedSendIsDeliveredAtOnce) {
  rt.Step();
  bus->RegisterEventHandler("outer", [&](const std::string&, const EventData&) {
    got.push_back("outer-begin");
    bus->SendEvent("inner");
    got.push_back("outer-end");
  });
  bus->RegisterEventHandler("inner", Recorder("in"));
  bus->SendEvent("outer");
  // The inner entry lies between the two outer ones, so the nested event was not queued until the
  // outer handler returned.
  EXPECT_EQ(got, (std::vector<std::string>{"outer-begin", "in:inner", "outer-end"}));
}
