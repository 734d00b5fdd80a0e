/*
 * Measures the cost of one log call on a logger that discards its output: a Debug call on an INFO
 * logger, an Info call, and one with a call depth. Each benchmark obtains its logger before the
 * timed loop, so creation is not counted.
 */
#include <benchmark/benchmark.h>

#include "runtime/logger/logger.h"

namespace kelvane::logger {
namespace {

Log& benchLogger(const LogLevel& level) {
  Config c;
  // The name follows from the level alone, so benchmarks with equal levels ask for equal names.
  c.Name = "bench " + level.value;
  c.LogLevel = level;
  c.Destination = Destination::DISCARD;
  c.ServiceName = "KELVANE";
  return *Create(c).log;
}

void BM_FilteredCall(benchmark::State& state) {
  Log& log = benchLogger(LogLevel::INFO);
  for (auto _ : state) log.Debug("kelvane", "value %d of %s", 42, std::string("memory"));
}
BENCHMARK(BM_FilteredCall);

void BM_WrittenLineToDiscard(benchmark::State& state) {
  Log& log = benchLogger(LogLevel::INFO);
  for (auto _ : state) log.Info("kelvane", "value %d of %s", 42, std::string("memory"));
}
BENCHMARK(BM_WrittenLineToDiscard);

void BM_WrittenLineWithCallDepth(benchmark::State& state) {
  Log& log = benchLogger(LogLevel::INFO);
  for (auto _ : state) log.InfoWithLevel("kelvane", 1, "value %d", 42);
}
BENCHMARK(BM_WrittenLineWithCallDepth);

}  // namespace
}  // namespace kelvane::logger
