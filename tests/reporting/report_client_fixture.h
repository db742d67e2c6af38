#pragma once
// The report client alone in a headless runtime (bus, framework save file, server side), sending to
// a report sink on a free loopback port. Each StartClient is one run of the app on the same data.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/paths.h"
#include "framework/events/event_manager.h"
#include "framework/save/save_manager.h"
#include "reporting/report/data_report_manager.h"
#include "reporting/report/data_server_manager.h"
#include "reporting/report/report_helper.h"
#include "tests/support/save_fixtures.h"
#include "tests/support/test_runtime.h"
#include "tools/report_sink/report_sink.h"

namespace report_test {

class ReportClientRig {
 public:
  save_fixtures::TempDir dir;
  std::unique_ptr<report_sink::ReportSink> sink;
  std::unique_ptr<engine::Runtime> rt;
  ReportSettings settings;
  DataServerManager* server = nullptr;
  DataReportManager* report = nullptr;
  std::vector<std::string> failures;
  // Wall time handed to each new run; null uses the system clock.
  std::chrono::system_clock::time_point wallStart{};
  bool manualWall = false;

  ReportClientRig() {
    engine::SetPersistentDataPath(dir.path());
    // Requests are not part of the periodic tick unless a test wants them.
    settings.reportTimeInterval = 1000;
    settings.requestTimeout = 2;
  }
  ~ReportClientRig() {
    rt.reset();
    sink.reset();
    engine::SetPersistentDataPath("");
  }

  bool StartSink(report_sink::SinkFault fault = report_sink::SinkFault::None, int slowMs = 0) {
    report_sink::SinkOptions o;
    o.dbPath = dir.File("sink.sqlite");
    o.logPort = 0;
    o.dataPort = 0;
    sink = std::make_unique<report_sink::ReportSink>(o);
    if (!sink->Start()) return false;
    sink->SetFault(fault, slowMs);
    PointAt(sink->LogPort());
    settings.dataServerPort = ":" + std::to_string(sink->DataPort());
    return true;
  }
  void PointAt(int port) { settings.logServerPort = ":" + std::to_string(port); }

  // One run of the app: a fresh runtime on the same data folder, started by one frame.
  void StartClient() {
    rt.reset();
    rt = std::make_unique<engine::Runtime>(testing_support::VirtualOptions());
    if (manualWall) ReportHelper::UseClock(std::make_shared<engine::ManualWallClock>(wallStart));
    auto* go = engine::GameObject::Create("Report");
    go->AddComponent<EventManager>();
    go->AddComponent<SaveManager>();
    server = go->AddComponent<DataServerManager>();
    server->ApplySettings(settings);
    report = go->AddComponent<DataReportManager>();
    report->ApplySettings(settings);
    failures.clear();
    EventManager::Instance()->RegisterEventHandler(
        kReportFailedEvent, [this](const std::string&, const EventData& d) {
          failures.push_back(std::any_cast<std::string>(d.at("source")));
        });
    rt->Step();
  }
  void StopClient() { rt.reset(); }

  // Steps frames until no request runs (at least one frame); answers the frames stepped. The wall
  // deadline only ends a broken test.
  int StepUntilIdle(int minFrames = 1) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int frames = 0;
    while (frames < minFrames || server->RunningRequests() > 0) {
      if (std::chrono::steady_clock::now() > deadline) break;
      rt->Step();
      ++frames;
    }
    return frames;
  }

  std::vector<engine::ReceivedRecord> Received() { return sink ? sink->Database().All() : std::vector<engine::ReceivedRecord>{}; }
  // The "Key" of every event record received, in order.
  std::vector<std::string> ReceivedEventKeys() {
    std::vector<std::string> out;
    for (const auto& r : Received()) {
      if (r.type != "event") continue;
      out.push_back(nlohmann::json::parse(r.data).value("Key", std::string()));
    }
    return out;
  }
};

}  // namespace report_test
