/*
 * Queues pointer events on an InputSystem and steps a virtual-clock runtime to see what the Click
 * and Point actions report in each frame. Queued events take effect only in Step, which stops
 * before a second press, so quick taps spread over several frames. The recording tests rely on the
 * same rule: events are stored with the frame that took them and must land there again on
 * playback.
 */
#include "engine/input/input_system.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "tests/support/render_fixtures.h"
#include "tests/support/test_runtime.h"

using namespace engine;

namespace {
// Order matters: each member is initialised from one declared above it.
struct InputFixture : ::testing::Test {
  Runtime rt{testing_support::VirtualOptions()};
  InputSystem* input = rt.AddService<InputSystem>();
  InputAction* click = input->Actions().FindAction("Click");
  InputAction* point = input->Actions().FindAction("Point");
};
}  // namespace

TEST_F(InputFixture, AtMostOnePressPerFrameTheRestStayQueued) {
  input->QueuePointerDown({10, 10});
  input->QueuePointerUp({10, 10});
  input->QueuePointerDown({20, 20});
  input->QueuePointerUp({20, 20});
  input->QueuePointerMove({25, 25});
  input->QueuePointerDown({30, 30});
  // Takes the first down and up and stops at the second down, leaving four of the six events.
  rt.Step();
  EXPECT_TRUE(click->WasPressedThisFrame());
  EXPECT_FALSE(click->IsPressed());  // pressed and released in the same frame
  EXPECT_EQ(point->ReadVec2(), (Vec2{10, 10}));
  EXPECT_EQ(input->PendingCount(), 4u);
  // Takes the second down, its up and the move, then stops at the third down.
  rt.Step();
  EXPECT_TRUE(click->WasPressedThisFrame());
  EXPECT_EQ(point->ReadVec2(), (Vec2{25, 25}));  // the move after the second press was taken with it
  EXPECT_EQ(input->PendingCount(), 1u);
  rt.Step();
  EXPECT_TRUE(click->WasPressedThisFrame());
  EXPECT_TRUE(click->IsPressed());
  // Nothing is queued now: the press is no longer new, but the pointer is still held.
  rt.Step();
  EXPECT_FALSE(click->WasPressedThisFrame());
  EXPECT_TRUE(click->IsPressed());
  EXPECT_EQ(input->PendingCount(), 0u);
}

TEST_F(InputFixture, DisabledActionsReadNothingAndUnknownNamesWarn) {
  input->QueuePointerDown({5, 6});
  click->Disable();
  point->Disable();
  rt.Step();
  EXPECT_FALSE(click->WasPressedThisFrame());
  EXPECT_EQ(point->ReadVec2(), (Vec2{}));
  // Disabling an action hides the input from that action only; the system itself still sees the
  // press.
  EXPECT_TRUE(input->WasPressedThisFrame());
  // No Step in between: the action reads the current frame's state as soon as it is enabled.
  click->Enable();
  point->Enable();
  EXPECT_TRUE(click->WasPressedThisFrame());
  EXPECT_EQ(point->ReadVec2(), (Vec2{5, 6}));
  LogCapture log;
  EXPECT_EQ(input->Actions().FindAction("Jump"), nullptr);
  EXPECT_TRUE(log.Contains("Jump"));
}

TEST_F(InputFixture, ConsumedPressStaysHiddenUntilReleased) {
  input->QueuePointerDown({1, 1});
  rt.Step();
  input->ConsumePress();
  EXPECT_FALSE(click->WasPressedThisFrame());
  // The pointer is still down, yet the consumed press stays hidden in later frames too.
  rt.Step();
  EXPECT_FALSE(click->IsPressed());
  input->QueuePointerUp({1, 1});
  rt.Step();
  // The release of a consumed press is hidden as well, so no action sees a release without its
  // press.
  EXPECT_FALSE(click->WasReleasedThisFrame());
  input->QueuePointerDown({2, 2});
  rt.Step();
  EXPECT_TRUE(click->WasPressedThisFrame());  // the next press is the board's again
}

TEST_F(InputFixture, RecordingReplaysTheSameFramesAfterAJsonRoundTrip) {
  // A step before recording shows that frames count from StartRecording, not from the start of the
  // runtime.
  rt.Step();
  input->StartRecording();
  input->QueuePointerMove({3, 4});
  input->QueuePointerDown({3, 4});
  input->QueuePointerUp({3, 4});
  input->QueuePointerDown({8, 9});  // waits for the next frame
  rt.Step();
  rt.Step();
  rt.Step();
  input->QueuePointerUp({8, 9});
  rt.Step();
  InputRecording rec = input->StopRecording();
  ASSERT_EQ(rec.Events().size(), 5u);
  // Stored under the frame that took it, not the one it was queued in: the second down waited for
  // frame 1. Frame 2 is empty, and the last up falls in frame 3.
  EXPECT_EQ(rec.Events()[3].frame, 1);
  EXPECT_EQ(rec.Events()[4].frame, 3);

  std::string path = testing_support::OutputPath("recording.json");
  ASSERT_TRUE(rec.Save(path));
  InputRecording loaded;
  ASSERT_TRUE(InputRecording::Load(path, loaded));
  EXPECT_EQ(loaded, rec);
  std::remove(path.c_str());

  // Playback: the presses land on the same frames.
  Runtime rt2{testing_support::VirtualOptions()};
  auto* in2 = rt2.AddService<InputSystem>();
  in2->Play(loaded);
  std::vector<int> pressFrames;
  // Six steps run past the last recorded frame, 3, so playback has ended by the check below.
  for (int f = 0; f < 6; ++f) {
    rt2.Step();
    if (in2->WasPressedThisFrame()) pressFrames.push_back(f);
  }
  EXPECT_EQ(pressFrames, (std::vector<int>{0, 1}));
  EXPECT_FALSE(in2->IsPlaying());
}

TEST(InputRecording, MalformedJsonIsRefused) {
  LogCapture log;
  InputRecording out;
  // Filled beforehand so that a refused text can be shown to leave the target unchanged.
  out.Add(1, {PointerEventType::Down, {1, 2}});
  InputRecording before = out;
  // Refused in turn: broken JSON, an unknown event type, and frames that run backwards from 2 to
  // 1.
  EXPECT_FALSE(InputRecording::FromJson("{", out));
  EXPECT_FALSE(InputRecording::FromJson(R"({"events":[{"frame":1,"type":"tap","x":0,"y":0}]})", out));
  EXPECT_FALSE(InputRecording::FromJson(R"({"events":[{"frame":2,"type":"down","x":0,"y":0},{"frame":1,"type":"up","x":0,"y":0}]})", out));
  EXPECT_EQ(out, before);
  EXPECT_GE(log.Count("[Input]"), 3);
}
