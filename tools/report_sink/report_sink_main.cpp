// report_sink serve [--db FILE] [--log-port N] [--data-port N]   take reports until interrupted
// report_sink print [--db FILE]                                  print every kept record
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>

#include "tools/report_sink/report_sink.h"

namespace {
// The handler only sets this flag, of the type the standard lets a signal handler write; the
// shutdown itself happens in main.
volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

int Usage() {
  std::cerr << "usage: report_sink serve [--db FILE] [--log-port N] [--data-port N]\n"
               "       report_sink print [--db FILE]\n";
  return 2;
}
}  // namespace

// Exits with 0 on success, 1 when the database or a port cannot be opened, and 2 for wrong usage.
int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string command = argv[1];
  report_sink::SinkOptions options;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    // Every option takes a value, so a name in last place is a usage error.
    if (i + 1 >= argc) return Usage();
    std::string v = argv[++i];
    // atoi gives 0 for text that is not a number, and port 0 means any free port.
    if (a == "--db")
      options.dbPath = v;
    else if (a == "--log-port")
      options.logPort = std::atoi(v.c_str());
    else if (a == "--data-port")
      options.dataPort = std::atoi(v.c_str());
    else
      return Usage();
  }
  if (command == "print") {
    // Reads the database file directly and needs no running server; port options are accepted here
    // but have no effect.
    engine::RecordDatabase db(options.dbPath);
    if (!db.IsOpen()) return 1;
    std::cout << report_sink::FormatRecords(db.All());
    return 0;
  }
  if (command != "serve") return Usage();
  report_sink::ReportSink sink(options);
  if (!sink.Start()) {
    std::cerr << "report_sink: cannot listen on 127.0.0.1:" << options.logPort << " and :" << options.dataPort << "\n";
    return 1;
  }
  // Prints the bound ports, which differ from the options when 0 was asked for. endl flushes, so a
  // program reading through a pipe can learn them at once.
  std::cout << "report_sink: listening on 127.0.0.1:" << sink.LogPort() << " and :" << sink.DataPort() << ", records in "
            << options.dbPath << std::endl;
  // Until these are installed, either signal ends the process at once by its default action.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!gStop) pause();
  sink.Stop();
  return 0;
}
