/*
 * Times an empty loop, which leaves only the benchmark library's own overhead.
 */
#include <benchmark/benchmark.h>
static void BM_Stub(benchmark::State& s){for(auto _:s){}} BENCHMARK(BM_Stub);
