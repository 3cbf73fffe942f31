// engine_bench.cpp: the cost of one timer tick of the eye engine and of the
// gaze direction alone. A tick must stay far below a timer interval; the goal
// is under 100 ns.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/gaze.h"

namespace {

constexpr GazePoint kCentre = {16, 8};

// A cursor path that circles the eyes at changing distances, through the
// centre zone and every direction, with short rests so that idle counting,
// blinks and dozing all take their share.
std::vector<GazePoint> CursorPath() {
  std::vector<GazePoint> path;
  for (int i = 0; i < 4096; ++i) {
    const double angle = i * 0.037;
    const double radius = 2.0 + 300.0 * (0.5 + 0.5 * std::sin(i * 0.011));
    const int hold = (i % 64 == 0) ? 30 : 1;
    for (int k = 0; k < hold; ++k) {
      path.push_back({static_cast<int16_t>(kCentre.x + radius * std::cos(angle)),
                      static_cast<int16_t>(kCentre.y + radius * std::sin(angle))});
    }
  }
  return path;
}

void BM_EyeTick(benchmark::State& state) {
  const std::vector<GazePoint> path = CursorPath();
  EyeStateRecord eyes = kEyeStateStart;
  size_t i = 0;
  for (auto _ : state) {
    const GazePoint p = path[i];
    i = (i + 1 == path.size()) ? 0 : i + 1;
    bool repaint = EyeTick(eyes, p.x, p.y, kCentre, 3, 9, 8, 10);
    benchmark::DoNotOptimize(repaint);
  }
  benchmark::DoNotOptimize(eyes);
}
BENCHMARK(BM_EyeTick);

void BM_GazeDirection(benchmark::State& state) {
  std::vector<GazePoint> offsets;
  for (int dy = -60; dy <= 60; dy += 3) {
    for (int dx = -90; dx <= 90; dx += 3) {
      offsets.push_back({static_cast<int16_t>(dx), static_cast<int16_t>(dy)});
    }
  }
  size_t i = 0;
  for (auto _ : state) {
    const GazePoint o = offsets[i];
    i = (i + 1 == offsets.size()) ? 0 : i + 1;
    benchmark::DoNotOptimize(GazeDirection(o.x, o.y, kCentre));
  }
}
BENCHMARK(BM_GazeDirection);

}  // namespace
