#include "tools/autoplay/autoplay.h"

#include <vector>

#include "puzzle/flow/game_controller.h"
#include "puzzle/flow/level_controller.h"
#include "puzzle/flow/level_save.h"
#include "puzzle/level/level_loader.h"
#include "startup/loading/loading_graphics.h"
#include "engine/ads/ad_network.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "screens/controller/ui_controller.h"
#include "screens/end/ui_complete.h"
#include "tests/support/ad_player.h"
#include "tests/support/game_harness.h"
#include "tools/autoplay/level_runner.h"

using engine::Button;
using engine::RectTransform;

namespace {

struct LoadedLevels {
  std::shared_ptr<const LevelDatabase> database;
  std::vector<std::string> errors;
  // Empty when the game can play the database.
  std::string problem;
};

LoadedLevels Load(const AutoplayOptions& o) {
  LoadedLevels out;
  if (o.database) {
    out.database = o.database;
    out.problem = o.database->UnplayableReason();
    return out;
  }
  auto db = std::make_shared<LevelDatabase>();
  if (!o.stageFile.empty()) {
    LevelData level;
    if (LoadLevelFile(o.stageFile, 1, level, out.errors)) {
      level.useInRandomizer = true;
      db->levels.push_back(std::move(level));
    } else {
      out.problem = "the level file is refused";
    }
  } else {
    // The game's own loader, so that autoplay and the game agree on what can be played.
    LevelLoadResult r = LoadLevelDatabase(o.databasePath, *db);
    out.errors = std::move(r.errors);
    out.problem = r.problem;
  }
  out.database = db;
  return out;
}

// The first error about a level number, as the loader wrote it.
std::string RefusalOf(const std::vector<std::string>& errors, int number) {
  std::string tag = ": level " + std::to_string(number);
  for (const auto& e : errors) {
    size_t at = e.find(tag);
    if (at != std::string::npos && at + tag.size() < e.size() && (e[at + tag.size()] == ':' || e[at + tag.size()] == ','))
      return e;
  }
  return "the file was refused";
}

// The complete page's video offer, taken as a player does: tap it, watch the video, close it.
void TakeTheVideoOffer(testing_support::GameHarness& game) {
  Button* offer = nullptr;
  auto usable = [&] {
    UIComplete* page = UIController::GetPage<UIComplete>();
    offer = page && UIController::IsDisplayed<UIComplete>() ? page->MultiplyButton() : nullptr;
    return offer && offer->gameObject()->ActiveInHierarchy() && offer->IsInteractable() &&
           offer->gameObject()->transform().LocalScale().x > 0.99f;
  };
  if (!testing_support::StepUntilClosingAds(game, usable, 60 * 15)) return;
  game.Tap(offer->GetComponent<RectTransform>()->ScreenRect().Center());
  game.Step(2);
}

int Finish(std::FILE* out, int passed, int failed) {
  std::fprintf(out, "%d passed, %d failed\n", passed, failed);
  std::fflush(out);
  return failed == 0 && passed > 0 ? 0 : 1;
}

}  // namespace

int RunAutoplay(const AutoplayOptions& o, std::FILE* out) {
  LoadedLevels levels = Load(o);
  for (const auto& e : levels.errors) std::fprintf(out, "%s\n", e.c_str());
  if (!levels.problem.empty()) {
    std::fprintf(out, "the levels cannot be played: %s\n", levels.problem.c_str());
    return Finish(out, 0, 1);
  }
  const LevelDatabase& db = *levels.database;
  int last = o.last < 0 ? db.AmountOfLevels() : o.last;
  if (o.first < 1 || last < o.first) {
    std::fprintf(out, "no level to play in the range %d-%d\n", o.first, last);
    return Finish(out, 0, 0);
  }
  int passed = 0, failed = 0;
  // The game starts at the first level there is to play.
  std::unique_ptr<testing_support::GameHarness> game;
  RunnerOptions runner{o.screenshotDir};
  if (o.ads)
    runner.beforeTap = [&game](std::string& failure) {
      if (testing_support::ClearAds(*game)) return true;
      failure = "the game stayed behind an ad";
      return false;
    };
  for (int n = o.first; n <= last; ++n) {
    int index = n - 1;
    if (index < db.AmountOfLevels() && db.levels[index].refused) {
      // The game would play a randomizer level here; the broken file is what needs mending.
      std::fprintf(out, "level %d: failed, refused: %s\n", n, RefusalOf(levels.errors, n).c_str());
      ++failed;
      continue;
    }
    if (!game) {
      game = std::make_unique<testing_support::GameHarness>(testing_support::GameHarnessOptions{
          .database = levels.database, .dataDir = o.dataDir, .seed = o.seed, .ads = o.ads,
          .adFillRate = o.adFill, .adRandomFaults = o.adFaults});
      if (!game->Ok() || !game->WaitForBoard(1200)) {
        std::fprintf(out, "the game did not start\n");
        return Finish(out, passed, failed + 1);
      }
      // The first pictures should show the board, not the loading screen fading over it.
      game->StepUntil([&] { return !game->runtime().FindObjectOfType<LoadingGraphics>(); }, 600);
    }
    // A won level leads the flow on to the next one; any other level is opened directly.
    game->StepUntil([] { return GameController::IsGameActive() && LevelController::IsLevelLoaded(); }, 600);
    if (LevelController::DisplayedLevelIndex() != index || !GameController::IsGameActive())
      GameController::LoadLevel(index, nullptr);
    std::string shown;
    if (const LevelData* level = LevelController::Level()) {
      if (LevelController::Save()->IsPlayingRandomLevel) shown = " (randomizer pick " + level->sourceName + ")";
    }
    if (o.ads) {
      // The interstitial at the level's start (and the native after it) stand before the board.
      for (int tries = 0; tries < 30; ++tries)
        if (testing_support::ClearAds(*game) && game->WaitForBoard(60)) break;
    }
    LevelRun run = PlayLevel(*game, n, runner);
    if (run.won && o.ads) {
      if ((n - o.first) % 3 == 2) TakeTheVideoOffer(*game);
      if (!testing_support::ClearAds(*game)) run = {false, run.stages, run.moves, run.frames, "the game stayed behind an ad"};
    }
    if (run.won) {
      std::fprintf(out, "level %d: won%s, %d stage%s, %d moves, %d frames\n", n, shown.c_str(), run.stages,
                   run.stages == 1 ? "" : "s", run.moves, run.frames);
      ++passed;
    } else {
      std::fprintf(out, "level %d: failed%s, %s (%d moves, %d frames)\n", n, shown.c_str(), run.failure.c_str(),
                   run.moves, run.frames);
      ++failed;
    }
    std::fflush(out);
  }
  if (o.ads && game) {
    const engine::ads::AdNetwork& net = engine::ads::AdNetwork::Current();
    using engine::ads::AdFormat;
    std::fprintf(out, "ads shown: %d interstitials, %d videos (%d watched to the end), %d natives, %d banners\n",
                 net.ShownCount(AdFormat::Interstitial), net.ShownCount(AdFormat::Rewarded), net.RewardCount(),
                 net.ShownCount(AdFormat::Native), net.ShownCount(AdFormat::Banner));
  }
  return Finish(out, passed, failed);
}
