/*
 * Builds a session file while the app runs. The constructor fixes the clock and the seeds, puts a
 * recording wall clock into the runtime and listens for focus and pause; AfterFrame adds one state
 * hash; Finish detaches the listeners and collects the input and clock readings. Focus, pause and
 * size events are stamped with the session's frame count, so AfterFrame must follow each step
 * exactly once.
 */
#include "startup/replay/session_recorder.h"

#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/platform/app.h"
#include "engine/platform/screen.h"
#include "startup/replay/build_version.h"
#include "startup/replay/session_clocks.h"
#include "startup/replay/state_hash.h"

SessionRecorder::SessionRecorder(engine::App& app, uint64_t gameplaySeed, uint64_t cosmeticSeed,
                                 std::unique_ptr<engine::WallClock> wallClock)
    : app_(app) {
  engine::Runtime& rt = app.runtime();
  // Only the virtual clock makes game time a function of the frame count.
  if (!rt.clock().IsVirtual()) rt.clock().SetVirtual(rt.options().frameTime);
  session_.build = BuildVersion();
  session_.frameTime = rt.clock().VirtualFrameTime();
  session_.gameplaySeed = gameplaySeed;
  session_.cosmeticSeed = cosmeticSeed;
  // The starting size is stored apart, so only later changes become Size events.
  session_.width = width_ = engine::Screen::Width();
  session_.height = height_ = engine::Screen::Height();
  rt.GameplayRandom().Seed(gameplaySeed);
  rt.CosmeticRandom().Seed(cosmeticSeed);
  auto clock = std::make_unique<RecordingWallClock>(frame_, std::move(wallClock));
  // The runtime takes ownership on the next line; clock_ only borrows the clock for Finish to
  // read.
  clock_ = clock.get();
  rt.SetWallClock(std::move(clock));
  // Platform events arrive before the frame they are stamped with is stepped.
  focusId_ = rt.focusChanged.Add([this](bool focus) {
    session_.app.push_back({session_.Frames(), SessionAppEvent::Kind::Focus, focus ? 1 : 0, 0});
  });
  pauseId_ = rt.pauseChanged.Add([this](bool paused) {
    session_.app.push_back({session_.Frames(), SessionAppEvent::Kind::Pause, paused ? 1 : 0, 0});
  });
  app.input().StartRecording();
}

SessionRecorder::~SessionRecorder() {
  // The focus and pause listeners capture this, so they must be removed before the recorder goes.
  if (!finished_) Finish();
}

void SessionRecorder::AfterFrame() {
  if (finished_) return;
  // Checked before the hash is added, so a new size carries the number of the frame just stepped.
  if (engine::Screen::Width() != width_ || engine::Screen::Height() != height_) {
    width_ = engine::Screen::Width();
    height_ = engine::Screen::Height();
    session_.app.push_back({session_.Frames(), SessionAppEvent::Kind::Size, width_, height_});
  }
  session_.frameHashes.push_back(GameStateHash());
  *frame_ = session_.Frames();
}

// A second call skips the collecting and returns the same session.
SessionFile SessionRecorder::Finish() {
  if (!finished_) {
    finished_ = true;
    engine::Runtime& rt = app_.runtime();
    rt.focusChanged.Remove(focusId_);
    rt.pauseChanged.Remove(pauseId_);
    session_.input = app_.input().StopRecording();
    session_.clock = clock_->Readings();
    // Readings after the last frame (the quit's save) belong to no frame of the file.
    std::erase_if(session_.clock, [&](const SessionClockReading& r) { return r.frame >= session_.Frames(); });
  }
  return session_;
}
