/*
 * Replays a session by putting its clock, seeds, window size and input in place of the live ones.
 * BeforeFrame applies the app events due, and AfterFrame compares the new state hash with the
 * recorded one and moves on a frame.
 */
#include "startup/replay/session_player.h"

#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/platform/app.h"
#include "engine/platform/screen.h"
#include "startup/replay/session_clocks.h"
#include "startup/replay/state_hash.h"

SessionPlayer::SessionPlayer(engine::App& app, SessionFile session) : app_(app), session_(std::move(session)) {
  engine::Runtime& rt = app.runtime();
  rt.clock().SetVirtual(session_.frameTime);
  rt.GameplayRandom().Seed(session_.gameplaySeed);
  rt.CosmeticRandom().Seed(session_.cosmeticSeed);
  auto clock = std::make_unique<ReplayWallClock>(session_.clock);
  // A plain pointer kept for later queries; the runtime takes ownership of the clock on the next
  // line.
  clock_ = clock.get();
  rt.SetWallClock(std::move(clock));
  app.SetPlatformInputIgnored(true);
  if (engine::Screen::Width() != session_.width || engine::Screen::Height() != session_.height)
    app.SetWindowSize(session_.width, session_.height);
  app.input().Play(session_.input);
}

SessionPlayer::~SessionPlayer() = default;

void SessionPlayer::BeforeFrame() {
  engine::Runtime& rt = app_.runtime();
  const auto& events = session_.app;
  // Events sharing a frame are applied together in file order: with stamps 0, 5, 5, frame 5
  // applies two.
  while (nextAppEvent_ < events.size() && events[nextAppEvent_].frame <= frame_) {
    const SessionAppEvent& e = events[nextAppEvent_++];
    switch (e.kind) {
      case SessionAppEvent::Kind::Focus: rt.SetFocus(e.a != 0); break;
      case SessionAppEvent::Kind::Pause: rt.SetPaused(e.a != 0); break;
      case SessionAppEvent::Kind::Size: app_.SetWindowSize(e.a, e.b); break;
    }
  }
}

void SessionPlayer::AfterFrame() {
  if (Finished()) return;
  lastHash_ = GameStateHash();
  // Keeps only the first frame that differs.
  if (firstDifference_ < 0 && lastHash_ != session_.frameHashes[frame_]) firstDifference_ = frame_;
  ++frame_;
}
