/*
 * Takes a recorded game, changes one thing in a copy, replays the copy from a file and checks the
 * verdict. Status 0 means the game ran as recorded, 1 that it diverged, with the first differing
 * frame in the output, and 2 that the file could not be replayed. The focus test records its own
 * session while running, and the others start from committed ones. Edits to a session object are
 * saved afresh before the replay, whereas the damage test cuts the raw text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>

#include "engine/core/runtime.h"
#include "puzzle/board/screw_behavior.h"
#include "puzzle/board/stage_loader.h"
#include "puzzle/flow/level_controller.h"
#include "startup/replay/build_version.h"
#include "tests/support/session_recording.h"

namespace {

using testing_support::RecordedGame;
using testing_support::ReplaySessionFile;

// Named after the running test, so it can be made only inside one. Two alive at once in the same
// test would share a path, and the first destroyed would delete the other's file.
struct TempFile {
  std::string path = (std::filesystem::temp_directory_path() /
                      ("screws-replay-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json"))
                         .string();
  ~TempFile() { std::filesystem::remove(path); }
};

std::string Committed(const std::string& name) {
  return std::string(SCREWS_SOURCE_DIR) + "/tests/data/sessions/" + name;
}

// The replay's verdict on a copy of a session changed by edit: its status and the frame named.
struct Verdict {
  // Matches none of the statuses the tests expect, so a verdict that was never filled in cannot
  // pass.
  int status = -1;
  std::string output;
};
// Edits a copy, so each case starts from the same untouched session. Saving writes the changed
// content as a complete file, which lets the replay itself judge the edit.
Verdict ReplayEdited(const SessionFile& session, const std::function<void(SessionFile&)>& edit) {
  SessionFile copy = session;
  edit(copy);
  TempFile file;
  EXPECT_TRUE(copy.Save(file.path));
  Verdict v;
  v.status = ReplaySessionFile(file.path, v.output);
  return v;
}

// The closing "on" pins the whole number: a search for frame 12 does not match a report of frame
// 120.
std::string DiffersFrom(int frame) { return "differs from the recording from frame " + std::to_string(frame) + " on"; }

// A recorded game in which the window loses and regains focus while a screw is lifted: focus loss
// saves, which reads the wall clock.
SessionFile RecordFocusSession(int& focusLostAt) {
  RecordedGame recorded(5);
  EXPECT_TRUE(recorded.Ok());
  auto& game = recorded.game();
  EXPECT_TRUE(game.WaitForBoard(1200));
  StageLoader* board = LevelController::GetStageLoader();
  game.TapWorld(board->Screws.front()->Position());
  game.Step(20);
  // The platform tells the app between frames, as the window's events do.
  focusLostAt = game.runtime().clock().FrameCount();
  game.runtime().SetFocus(false);
  game.Step(30);
  game.runtime().SetFocus(true);
  game.Step(30);
  return recorded.Finish();
}

TEST(Replay, FocusChangesAndClockReadingsReplayOnTheirFrames) {
  int lostAt = 0;
  SessionFile session = RecordFocusSession(lostAt);
  // One event for losing the focus and one for regaining it, in that order, so the first gives the
  // frame where the edits below must show.
  ASSERT_EQ(session.app.size(), 2u);
  const int frame = session.app[0].frame;
  ASSERT_FALSE(session.clock.empty());
  struct Case {
    const char* what;
    std::function<void(SessionFile&)> edit;
    int status;
    std::string says;
  } cases[] = {
      {"as recorded", [](SessionFile&) {}, 0, "as recorded"},
      {"focus never lost", [](SessionFile& s) { s.app.clear(); }, 1, DiffersFrom(frame)},
      {"another clock reading",
       [&](SessionFile& s) {
         // Shifts by one second only the readings taken on the frame of the focus loss, so the
         // divergence has to be reported there and not at some earlier reading.
         for (auto& r : s.clock)
           if (r.frame == frame) r.ns += 1000000000;
       },
       1, DiffersFrom(frame)},
      // Cosmetic randomness cannot change the course of the game.
      {"another cosmetic seed", [](SessionFile& s) { s.cosmeticSeed += 1; }, 0, "as recorded"},
  };
  for (const Case& c : cases) {
    Verdict v = ReplayEdited(session, c.edit);
    EXPECT_EQ(v.status, c.status) << c.what << ": " << v.output;
    EXPECT_NE(v.output.find(c.says), std::string::npos) << c.what << ": " << v.output;
  }
}

// Rebuilds the input with each event passed through change.
engine::InputRecording Rewritten(const engine::InputRecording& input,
                                 const std::function<void(size_t, engine::RecordedEvent&)>& change) {
  // Events are added in their old order, so a change that moves a stamp must not carry it past the
  // events that follow.
  engine::InputRecording out;
  for (size_t i = 0; i < input.Events().size(); ++i) {
    engine::RecordedEvent e = input.Events()[i];
    change(i, e);
    out.Add(e.frame, e.event);
  }
  return out;
}

TEST(Replay, OneChangedInputFrameIsReportedAtThatFrame) {
  SessionFile session;
  ASSERT_EQ(SessionFile::Load(Committed("first_levels_won.json"), BuildVersion(), session), "");
  const auto& events = session.input.Events();
  // A press in the middle of the session, on a frame of its own.
  size_t press = events.size() / 2;
  while (press < events.size() && events[press].event.type != engine::PointerEventType::Down) ++press;
  // The search starts at the middle and may run off the end; this stops the test before the index
  // is used.
  ASSERT_LT(press, events.size());
  const int frame = events[press].frame;
  // Otherwise the tap moved one frame later would mix with input already there, and the case would
  // change more than its timing.
  for (const auto& e : events) ASSERT_NE(e.frame, frame + 1) << "the next frame must be free of input";
  struct Case {
    const char* what;
    std::function<void(size_t, engine::RecordedEvent&)> change;
  } cases[] = {
      {"pressed elsewhere",
       [&](size_t i, engine::RecordedEvent& e) {
         // Only the press moves; its release stays where it was recorded.
         if (i == press) e.event.position.x += 37;
       }},
      {"tapped a frame later",
       [&](size_t, engine::RecordedEvent& e) {
         // Moves all events of that frame together, so a release on the same frame keeps its place
         // after the press. The report still names the original frame, where the input is now
         // absent.
         if (e.frame == frame) e.frame += 1;
       }},
  };
  for (const Case& c : cases) {
    Verdict v = ReplayEdited(session, [&](SessionFile& s) { s.input = Rewritten(s.input, c.change); });
    EXPECT_EQ(v.status, 1) << c.what << ": " << v.output;
    EXPECT_NE(v.output.find(DiffersFrom(frame)), std::string::npos) << c.what << ": " << v.output;
  }
}

TEST(Replay, ADamagedFileIsRefusedWithItsReason) {
  std::ifstream in(Committed("level_lost_on_time.json"));
  std::stringstream text;
  text << in.rdbuf();
  TempFile file;
  // Cutting the last 100 characters removes the closing brace. The unnamed stream is closed at the
  // end of this statement, so the text is on disk before the replay opens it.
  std::ofstream(file.path) << text.str().substr(0, text.str().size() - 100);
  std::string output;
  EXPECT_EQ(ReplaySessionFile(file.path, output), 2);
  EXPECT_EQ(output, "cannot replay " + file.path + ": damaged: not a JSON object\n");
}

}  // namespace
