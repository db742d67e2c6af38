// The report client alone, its server unreachable, so that every periodic tick builds and sends the
// whole pending data again: one tick's round trip (the requests handed over, then frames stepped
// until they are back and their failures taken up) and the main thread's heap allocations in it (the
// target is none; the packages are made and sent on the report transport's worker thread).

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/alloc_counter.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/storage/paths.h"
#include "framework/events/event_manager.h"
#include "framework/save/save_manager.h"
#include "reporting/report/data_report_manager.h"
#include "reporting/report/data_server_manager.h"
#include "tests/support/loopback_fault_server.h"
#include "tests/support/save_fixtures.h"
#include "tests/support/test_runtime.h"

static void BM_ReportTickUnreachable(benchmark::State& state) {
  engine::Log::SetEcho(false);
  save_fixtures::TempDir dir;
  engine::SetPersistentDataPath(dir.path());
  {
    engine::Runtime rt(testing_support::VirtualOptions());
    ReportSettings settings;
    settings.logServerPort = ":" + std::to_string(testing_support::ClosedLoopbackPort());
    settings.dataServerPort = settings.logServerPort;
    // The benchmark makes the ticks.
    settings.reportTimeInterval = 1e6f;
    auto* go = engine::GameObject::Create("Report");
    go->AddComponent<EventManager>();
    go->AddComponent<SaveManager>();
    go->AddComponent<DataServerManager>()->ApplySettings(settings);
    DataReportManager* report = go->AddComponent<DataReportManager>();
    report->ApplySettings(settings);
    // Some ad records waiting besides the app open, the user agent and day 1.
    for (int i = 0; i < 20; ++i) report->ReportAds(eAdsReportType::bannerad, i, R"({"adunit_id":"b"})", false);
    rt.Step();
    DataServerManager* server = DataServerManager::Instance();
    auto tick = [&] {
      report->ReportMergeEvent(eReportDataType::Other);
      report->ReportAnalysisMergeEvent(eReportDataType::Other);
      int frames = 1;
      for (rt.Step(); server->RunningRequests() > 0; ++frames) rt.Step();
      return frames;
    };
    // Warm: the threads, the kept slots and the save snapshot exist after the first round trips.
    for (int i = 0; i < 3; ++i) tick();

    const bool trace = std::getenv("BENCH_TRACE_ALLOCATIONS") != nullptr;
    uint64_t mainAllocations = 0;
    int64_t ticks = 0, frames = 0;
    for (auto _ : state) {
      uint64_t before = bench::ThreadAllocations();
      bench::TraceAllocations(trace);
      frames += tick();
      bench::TraceAllocations(false);
      mainAllocations += bench::ThreadAllocations() - before;
      ++ticks;
    }
    state.counters["main_allocs/tick"] = static_cast<double>(mainAllocations) / static_cast<double>(ticks);
    state.counters["frames/tick"] = static_cast<double>(frames) / static_cast<double>(ticks);
    state.counters["pending_events"] =
        static_cast<double>(report->saveDataMap.lists.count(eReportDataType::Event)
                                ? report->saveDataMap.lists.at(eReportDataType::Event).size()
                                : 0);
  }
  engine::SetPersistentDataPath("");
}
BENCHMARK(BM_ReportTickUnreachable)->Unit(benchmark::kMicrosecond);
