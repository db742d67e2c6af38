// Callbacks kept in place or on the heap: calls, copies, moves and destruction keep every capture alive
// exactly as long as some function holds it.
#include "engine/core/inline_function.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

using engine::InlineFunction;

namespace {
// Takes one callable through construction, copy, move, assignment and reset. The token's share
// count must be 1 for the local pointer plus 1 for each function still holding a capture. The
// callable that make returns adds its argument to the token's 7, so f(1) gives 8.
template <class Lambda>
void CheckCaptureLifetime(const char* name, Lambda make) {
  SCOPED_TRACE(name);
  auto token = std::make_shared<int>(7);
  {
    InlineFunction<int(int)> f = make(token);
    EXPECT_EQ(token.use_count(), 2);
    EXPECT_EQ(f(1), 8);
    InlineFunction<int(int)> copy = f;
    EXPECT_EQ(token.use_count(), 3);
    InlineFunction<int(int)> moved = std::move(copy);
    EXPECT_FALSE(copy);
    EXPECT_EQ(token.use_count(), 3);
    EXPECT_EQ(moved(2), 9);
    // The capture moved held is released as f's is copied in, so the count stays at 3: token, f
    // and moved.
    moved = f;  // copy-assign over a live one
    EXPECT_EQ(token.use_count(), 3);
    f = nullptr;
    EXPECT_EQ(token.use_count(), 2);
    f = std::move(moved);
    EXPECT_EQ(token.use_count(), 2);
    EXPECT_EQ(f(3), 10);
  }
  EXPECT_EQ(token.use_count(), 1);
}
}  // namespace

TEST(InlineFunction, CapturesLiveAsLongAsTheFunctionsThatHoldThem) {
  CheckCaptureLifetime("in place", [](std::shared_ptr<int> t) { return [t](int v) { return *t + v; }; });
  CheckCaptureLifetime("on the heap", [](std::shared_ptr<int> t) {
    // The padding only makes the capture large. pad[0] is zero, so the sums match the small
    // lambda's.
    std::array<char, 200> pad{};
    return [t, pad](int v) { return *t + v + pad[0]; };
  });
}

TEST(InlineFunction, EmptyCallablesMakeAnEmptyFunction) {
  std::function<void()> none;
  void (*null)() = nullptr;
  // The wrapper has to look inside its source: storing an empty std::function as a callable would
  // make it test true.
  EXPECT_FALSE(InlineFunction<void()>(none));
  EXPECT_FALSE(InlineFunction<void()>(null));
  EXPECT_FALSE(InlineFunction<void()>());
  EXPECT_THROW(InlineFunction<void()>()(), std::bad_function_call);
  int calls = 0;
  std::function<void()> some = [&calls] { ++calls; };
  InlineFunction<void()> f(some);
  f();
  EXPECT_EQ(calls, 1);
}
