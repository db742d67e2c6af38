/*
 * Tests the background worker that draws art ahead of time, first with strings in place of
 * pictures, then with real plank skins and store pictures. Callers queue a job under a key and
 * later take the result: a finished or running job is handed over, and one still queued is drawn
 * by the caller. The queue tests control timing by blocking the worker inside a job, so they do
 * not depend on sleeps or on thread speed. The skin tests go through the functions that prepare
 * and fetch art, inside a runtime.
 */
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <thread>

#include "puzzle/skins/art_worker.h"
#include "puzzle/skins/default_skin.h"
#include "puzzle/skins/skin_preview.h"
#include "puzzle/skins/skin_style.h"
#include "tests/support/test_runtime.h"

using namespace engine;

namespace {
using Worker = ArtWorker<std::string>;  // results stand for pictures

// A job that holds the worker until released, so that the next ones stay queued.
struct ArtWorkerGate {
  std::promise<void> open;
  // Initialised from the promise above, so the two members must keep this order.
  std::shared_future<void> opened = open.get_future().share();
  // A promise can be fulfilled once, so one gate serves one run of one job.
  std::promise<void> entered;
  // The job refers back to the gate, which therefore has to outlive it. It ignores the stop flag,
  // so a worker running it cannot finish until the gate is opened.
  Worker::Draw Job(std::string result) {
    return [this, result](const std::atomic<bool>&) {
      entered.set_value();
      opened.wait();
      return result;
    };
  }
};

// A missing sprite gives an empty list, so a comparison fails when just one side has the sprite
// and passes when both lack it.
std::vector<uint8_t> ArtWorkerPixels(const SpritePtr& s) { return s ? s->texture()->Pixels() : std::vector<uint8_t>{}; }
}  // namespace

TEST(ArtWorkerQueue, TakeWaitsForTheRunningJobDrawsAQueuedOneItselfAndKnowsNoOther) {
  Worker worker;
  ArtWorkerGate gate;
  std::future<void> entered = gate.entered.get_future();
  worker.Queue("busy", gate.Job("busy art"));
  // From here the worker is known to be inside the busy job. Without this wait it might not have
  // started yet, and the next job's place in the queue would prove nothing.
  entered.wait();
  std::thread::id drewOn;
  worker.Queue("waiting", [&drewOn](const std::atomic<bool>&) {
    drewOn = std::this_thread::get_id();
    return std::string("waiting art");
  });
  // Still behind the busy job: drawn by the caller instead of waiting.
  EXPECT_EQ(worker.Take("waiting"), std::optional<std::string>("waiting art"));
  EXPECT_EQ(drewOn, std::this_thread::get_id());
  EXPECT_EQ(worker.Take("never queued"), std::nullopt);
  // Taking the busy art blocks this thread until the job ends, so the gate is opened from another
  // one.
  std::thread release([&gate] { gate.open.set_value(); });
  EXPECT_EQ(worker.Take("busy"), std::optional<std::string>("busy art"));
  release.join();
  // Taken art leaves the worker; the caller keeps it.
  EXPECT_EQ(worker.Take("busy"), std::nullopt);
}

TEST(ArtWorkerQueue, ForgottenArtIsDroppedWhetherDrawingDrawnOrQueued) {
  // Before the worker, so that the forgotten job still running when the test ends finds it alive.
  ArtWorkerGate gate;
  Worker worker;
  std::future<void> entered = gate.entered.get_future();
  worker.Queue("drawing", gate.Job("drawing art"));
  entered.wait();
  std::atomic<bool> queuedDrew{false};
  worker.Queue("queued", [&queuedDrew](const std::atomic<bool>&) {
    queuedDrew = true;
    return std::string("queued art");
  });
  worker.Forget("drawing");
  worker.Forget("queued");
  // Opened only after both keys are forgotten, so one is dropped in mid-drawing and the other
  // while still queued.
  gate.open.set_value();
  worker.Queue("after", [](const std::atomic<bool>&) { return std::string("after art"); });
  EXPECT_EQ(worker.Take("after"), std::optional<std::string>("after art"));
  // The forgotten job stood ahead of the one just taken, so it was passed over and not merely
  // late.
  EXPECT_FALSE(queuedDrew);
  EXPECT_EQ(worker.Take("drawing"), std::nullopt);
  EXPECT_EQ(worker.Take("queued"), std::nullopt);
  // Forgotten keys may be asked for again.
  worker.Queue("queued", [](const std::atomic<bool>&) { return std::string("again"); });
  EXPECT_EQ(worker.Take("queued"), std::optional<std::string>("again"));
}

TEST(ArtWorkerQueue, AKeyIsDrawnOnceAndTheWorkerStopsWithoutFinishingItsQueue) {
  std::atomic<int> draws{0};
  std::atomic<bool> sawStop{false};
  {
    // The inner scope ends the worker before the checks, so its destructor has to stop the long
    // job and join first.
    Worker worker;
    std::promise<void> running;
    // Runs until told to stop, and so keeps the worker from reaching anything queued behind it.
    worker.Queue("long", [&](const std::atomic<bool>& stop) {
      running.set_value();
      while (!stop) std::this_thread::yield();
      sawStop = true;
      return std::string();
    });
    auto count = [&draws](const std::atomic<bool>&) {
      ++draws;
      return std::string("x");
    };
    worker.Queue("later", count);
    // The key is already waiting, so the second request must not add another drawing.
    worker.Queue("later", count);
    running.get_future().wait();
    EXPECT_EQ(worker.Take("later"), std::optional<std::string>("x"));
    // Queued behind a job that ends only on stop, so it must be discarded undrawn when the worker
    // is destroyed.
    worker.Queue("dropped", count);
  }
  EXPECT_TRUE(sawStop);
  // One drawing for the key queued twice and none for the dropped one.
  EXPECT_EQ(draws, 1);
}

// Art made on the worker is the art the main thread would have drawn, and the cache hands it out.
TEST(ArtWorkerSkins, SkinsAndStorePicturesPreparedAheadMatchThoseDrawnOnTheSpot) {
  for (const char* art : {"wood", "clear_view"}) {
    SCOPED_TRACE(art);
    Runtime runtime(testing_support::VirtualOptions());
    PreparePlankSkin(art);
    PrepareStorePictures(art);
    PlanksSkinDataRef ahead = PlankSkinByStyle(art);
    // Built directly on this thread, past the worker and the cache, as the reference for the
    // prepared skin.
    PlanksSkinDataRef onTheSpot = BuildPlankSkin(*FindPlankArtStyle(art));
    ASSERT_TRUE(ahead && onTheSpot);
    // The same object, not just equal art: asking again must not build a second skin.
    EXPECT_EQ(ahead, PlankSkinByStyle(art));
    EXPECT_EQ(ahead->planks.size(), onTheSpot->planks.size());
    for (size_t kind = 0; kind < onTheSpot->plankSprites.size(); ++kind)
      for (int layer = 0; layer < kLayerPatternCount; ++layer) {
        auto k = static_cast<ePlankSpriteType>(kind);
        // Compared pixel by pixel for each sprite kind and layer, since the sprites themselves are
        // separate objects on the two sides.
        EXPECT_EQ(ArtWorkerPixels(ahead->GetPlankSprite(k, layer)), ArtWorkerPixels(onTheSpot->GetPlankSprite(k, layer)))
            << kind << " " << layer;
      }
    EXPECT_EQ(ArtWorkerPixels(ahead->art.board), ArtWorkerPixels(onTheSpot->art.board));

    SkinStorePictures pictures = StorePictures(art);
    ASSERT_TRUE(pictures.preview && pictures.cell && pictures.lockedCell);
    TexturePtr drawnHere = RenderSkinPreview(*SkinPreviewArt(art), kSkinPreviewWidth, kSkinPreviewHeight);
    EXPECT_TRUE(pictures.preview->Pixels() == drawnHere->Pixels());
    EXPECT_EQ(pictures.lockedCell->Width(), kSkinCellPictureWidth);
    // Asking a second time returns the same cell picture, so the store pictures are cached like
    // the skin.
    EXPECT_EQ(StorePictures(art).cell, pictures.cell);
  }
}

TEST(ArtWorkerSkins, UnknownStylesAreNotPreparedAndARuntimeEndsWhileItsWorkerDraws) {
  Runtime runtime(testing_support::VirtualOptions());
  PreparePlankSkin("no such art");
  PrepareStorePictures("no such art");
  EXPECT_EQ(PlankSkinByStyle("no such art"), nullptr);
  EXPECT_FALSE(StorePictures("no such art").preview);
  // Queues every style and leaves at once. The check is that the runtime's destruction neither
  // hangs nor crashes while drawing may still be going on.
  for (const auto& style : PlankArtStyles()) PreparePlankSkin(style.id);
}
