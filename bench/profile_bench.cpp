// profile_bench.cpp: reading every eye-set name from settings files of
// growing size, as the Choose Eyes dialog does. The cost per read must stay
// flat as the file grows.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win.h"

namespace {

struct Fixture {
  std::string dir;
  std::string path;
  std::vector<std::string> keys;

  explicit Fixture(int n) {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/oglet-bench-XXXXXX";
    if (mkdtemp(pattern.data())) dir = pattern;
    path = dir + "/OGLET.INI";
    std::ofstream out(path, std::ios::binary);
    out << "[OGLET]\nTIMER_RATE=150\nNUMEYES=" << n << "\n";
    for (int i = 0; i < n; ++i) {
      char key[32];
      wsprintf(key, "EYESNAME%d", i);
      keys.push_back(key);
      out << key << "=Eye set number " << i << "\n";
    }
    out << "LASTEYES=Owl\n\n[Owl]\nLIBRARY=OWLEYES.DLL\n";
  }
  ~Fixture() {
    unlink(path.c_str());
    rmdir(dir.c_str());
  }

  void read_all(benchmark::State& state) {
    char buffer[30];
    for (const std::string& key : keys) {
      int n = GetPrivateProfileString("OGLET", key.c_str(), "DEFAULT", buffer, 30, path.c_str());
      if (n <= 7) state.SkipWithError("key not found");
      benchmark::DoNotOptimize(buffer);
    }
  }
};

void report_per_read(benchmark::State& state, int n) {
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
  state.counters["per_read"] = benchmark::Counter(
      n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Reads of an unchanged file: each read checks the file's identity and looks
// the key up in the kept copy.
void BM_ProfileReadAll(benchmark::State& state) {
  const int n = int(state.range(0));
  Fixture f(n);
  for (auto _ : state) f.read_all(state);
  report_per_read(state, n);
}
BENCHMARK(BM_ProfileReadAll)->Arg(100)->Arg(1000)->Arg(30000);

// The same when the file has changed since the last pass (as when another
// copy wrote it a while before): every pass parses the file once, so this is
// the whole cost of opening the dialog.
void BM_ProfileReadAllAfterChange(benchmark::State& state) {
  const int n = int(state.range(0));
  Fixture f(n);
  struct timespec stamp = {1000000000, 0};
  for (auto _ : state) {
    ++stamp.tv_sec;
    struct timespec times[2] = {stamp, stamp};
    utimensat(AT_FDCWD, f.path.c_str(), times, 0);
    f.read_all(state);
  }
  report_per_read(state, n);
}
BENCHMARK(BM_ProfileReadAllAfterChange)->Arg(100)->Arg(1000)->Arg(30000);

}  // namespace
