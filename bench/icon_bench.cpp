// Benchmarks of icons: LoadIcon and DestroyIcon of a group icon from a
// loaded eye-set module (the cost each paint pays), of a program icon, and a
// whole LoadLibrary of a fourteen-icon module for comparison.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/kernel/instance.h"
#include "platform/win.h"
#include "tools/mkeyes/pe_writer.h"

namespace {

// A module like an eye set's: icons 300 + k showing the built-in faces.
std::string write_eye_set() {
  std::vector<mkeyes::IconFile> icons;
  for (int k = 0; k < 14; ++k) {
    std::ifstream in(
        std::string(OGLET_SOURCE_DIR) + "/resources/icons/" + std::to_string(200 + k) + ".ico",
        std::ios::binary);
    icons.push_back({uint16_t(300 + k), {std::istreambuf_iterator<char>(in), {}}});
  }
  std::string path = "/tmp/oglet-bench-eyes-" + std::to_string(getpid()) + ".dll";
  std::string error;
  if (!mkeyes::write_module(path, icons, error)) return {};
  return path;
}

void BM_LoadIconModule(benchmark::State& state) {
  std::string path = write_eye_set();
  HINSTANCE module = LoadLibrary(path.c_str());
  if (reinterpret_cast<uintptr_t>(module) < 32) {
    state.SkipWithError("the module did not load");
    return;
  }
  int k = 0;
  for (auto _ : state) {
    HICON icon = LoadIcon(module, MAKEINTRESOURCE(300 + k));
    benchmark::DoNotOptimize(icon);
    DestroyIcon(icon);
    k = (k + 1) % 14;
  }
  FreeLibrary(module);
  unlink(path.c_str());
}
BENCHMARK(BM_LoadIconModule);

void BM_LoadIconProgram(benchmark::State& state) {
  int k = 0;
  for (auto _ : state) {
    HICON icon = LoadIcon(kernel::program_instance(), MAKEINTRESOURCE(200 + k));
    benchmark::DoNotOptimize(icon);
    DestroyIcon(icon);
    k = (k + 1) % 14;
  }
}
BENCHMARK(BM_LoadIconProgram);

// Loading reads, checks and indexes the file.
void BM_LoadLibrary(benchmark::State& state) {
  std::string path = write_eye_set();
  for (auto _ : state) FreeLibrary(LoadLibrary(path.c_str()));
  unlink(path.c_str());
}
BENCHMARK(BM_LoadLibrary);

// Icons are decoded on first use, so here the first LoadIcon of each of the
// fourteen numbers is included.
void BM_LoadLibraryAndFirstIcons(benchmark::State& state) {
  std::string path = write_eye_set();
  for (auto _ : state) {
    HINSTANCE module = LoadLibrary(path.c_str());
    for (int k = 0; k < 14; ++k) DestroyIcon(LoadIcon(module, MAKEINTRESOURCE(300 + k)));
    FreeLibrary(module);
  }
  unlink(path.c_str());
}
BENCHMARK(BM_LoadLibraryAndFirstIcons);

// The worst a settings file can ask for: a file at the size limit that
// starts like a PE image, so it is read whole before it is refused. (A file
// that does not start so is refused after two small reads.)
void BM_LoadLibraryLargestFile(benchmark::State& state) {
  std::string path = "/tmp/oglet-bench-large-" + std::to_string(getpid()) + ".dll";
  {
    std::ofstream out(path, std::ios::binary);
    std::vector<char> block(1 << 20, 0);
    block[0] = 'M', block[1] = 'Z', block[0x3C] = 0x40;
    block[0x40] = 'P', block[0x41] = 'E';
    out.write(block.data(), std::streamsize(block.size()));
    block.assign(block.size(), 0);
    for (int i = 1; i < 64; ++i) out.write(block.data(), std::streamsize(block.size()));
  }
  for (auto _ : state) benchmark::DoNotOptimize(LoadLibrary(path.c_str()));
  unlink(path.c_str());
}
BENCHMARK(BM_LoadLibraryLargestFile)->Unit(benchmark::kMillisecond);

}  // namespace
