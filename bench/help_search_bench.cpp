// Search in the help viewer, as a user types: the shipped OGLET.HLP
// searched again after every letter of a few queries, and the index made
// once when the file is read. The goal is under 2 ms a keystroke; the
// figure to read is the counter "per_keystroke" (seconds). The viewer's
// whole work for a keystroke (the search, the list laid out again and
// painted) is measured too, in the viewer on the headless display.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "help/help_file.h"
#include "help/search.h"
#include "help/viewer_parts.h"
#include "platform/display/headless/headless.h"
#include "platform/kernel/startup.h"

namespace {

// The shipped file, which the build writes beside the program.
bool read_shipped(help::HelpFile& file, benchmark::State& state) {
  std::string error;
  bool missing = false;
  if (help::read_help_file(std::string(OGLET_BINARY_DIR) + "/OGLET.HLP", file, error, missing))
    return true;
  state.SkipWithError(("OGLET.HLP: " + error).c_str());
  return false;
}

// Queries a reader might type: words found in many topics, in few, a
// word of two and one found nowhere.
const std::vector<std::string> kQueries = {"eye set", "settings file", "doze",
                                           "topmost", "drag the face", "zzyzx"};

void BM_SearchPerKeystroke(benchmark::State& state) {
  help::HelpFile file;
  if (!read_shipped(file, state)) return;
  help::SearchIndex index;
  index.build(file);
  size_t keystrokes = 0, found = 0;
  for (const std::string& q : kQueries) keystrokes += q.size();
  for (auto _ : state) {
    for (const std::string& q : kQueries)
      for (size_t n = 1; n <= q.size(); ++n) {
        auto results = index.search(std::string_view(q).substr(0, n));
        found += results.size();
        benchmark::DoNotOptimize(results.data());
      }
  }
  state.counters["per_keystroke"] =
      benchmark::Counter(double(keystrokes), benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
  state.counters["results_per_keystroke"] =
      double(found) / double(keystrokes) / double(state.iterations());
}
BENCHMARK(BM_SearchPerKeystroke)->Unit(benchmark::kMicrosecond);

void BM_SearchIndexBuild(benchmark::State& state) {
  help::HelpFile file;
  if (!read_shipped(file, state)) return;
  for (auto _ : state) {
    help::SearchIndex index;
    index.build(file);
    benchmark::DoNotOptimize(&index);
  }
}
BENCHMARK(BM_SearchIndexBuild)->Unit(benchmark::kMicrosecond);

void BM_ViewerSearchPerKeystroke(benchmark::State& state) {
  headless::Options options;
  options.clock_limit_ms = uint64_t(1) << 60;
  headless::reset(options);
  kernel::Startup startup;
  std::string error;
  kernel::start_program(startup, error);
  bool forwarded = false;
  if (!help::open_viewer(std::string(OGLET_BINARY_DIR) + "/OGLET.HLP", forwarded) ||
      help::viewer().failed) {
    state.SkipWithError("the viewer did not open OGLET.HLP");
    kernel::end_program();
    return;
  }
  auto pump = [] {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  };
  help::open_search();
  pump();
  HWND line = GetDlgItem(help::viewer().window, help::kSearchLine);
  const bool paint = state.range(0) != 0;
  size_t keystrokes = 0;
  for (const std::string& q : kQueries) keystrokes += q.size();
  for (auto _ : state) {
    // Each letter as the line holds it after the key: the line tells the
    // viewer, which searches, lays the list out and paints it.
    for (const std::string& q : kQueries)
      for (size_t n = 1; n <= q.size(); ++n) {
        SetWindowText(line, q.substr(0, n).c_str());
        if (paint) pump();
      }
    pump();
  }
  state.counters["per_keystroke"] =
      benchmark::Counter(double(keystrokes), benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
  DestroyWindow(help::viewer().window);
  pump();
  kernel::end_program();
}
// 0: the search and the list laid out again; 1: painted as well, which on
// the headless display includes composing its whole screen for every paint.
BENCHMARK(BM_ViewerSearchPerKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
