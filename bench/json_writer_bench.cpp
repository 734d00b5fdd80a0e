// Marshal of a record-heavy answer: a process-list-like document of 1000 nested records.
#include <benchmark/benchmark.h>

#include "json/encode.h"

namespace {

using namespace kelvane::json;

// Nested in each Process, so every record makes the writer open one more object holding a float
// and a double.
struct Usage {
  float PercentCPU{};
  double ResidentBytes{};
  KELVANE_FIELDS(Usage, KELVANE_FIELD(PercentCPU, "percentCPU"),
                 KELVANE_FIELD(ResidentBytes, "residentBytes"))
};

struct Process {
  Time CreateTimeUTC;
  std::string CreatedBy;
  int32_t Index{};
  std::string Name;
  std::string CommandLine;
  int64_t PID{};
  uint64_t VirtualBytes{};
  float PercentMemory{};
  double ReadBytesPerSecond{};
  bool Running{};
  Usage Metric;
  KELVANE_FIELDS(Process, KELVANE_FIELD(CreateTimeUTC, "createTimeUTC"),
                 KELVANE_FIELD(CreatedBy, "createdBy"), KELVANE_FIELD(Index, "index"),
                 KELVANE_FIELD(Name, "name"), KELVANE_FIELD(CommandLine, "commandLine"),
                 KELVANE_FIELD(PID, "pid"), KELVANE_FIELD(VirtualBytes, "virtualBytes"),
                 KELVANE_FIELD(PercentMemory, "percentMemory"),
                 KELVANE_FIELD(ReadBytesPerSecond, "readBytesPerSecond"),
                 KELVANE_FIELD(Running, "running"), KELVANE_FIELD(Metric, "metric"))
};

// The root object. The omit-empty macro drops the "processes" key when the list has nothing to
// show, so the list must be filled for the benchmark to measure records.
struct ProcessList {
  Time CreateTimeUTC;
  std::string CreatedBy;
  std::string EndpointID;
  List<Process> Processes;
  KELVANE_FIELDS(ProcessList, KELVANE_FIELD(CreateTimeUTC, "createTimeUTC"),
                 KELVANE_FIELD(CreatedBy, "createdBy"), KELVANE_FIELD(EndpointID, "endpointID"),
                 KELVANE_FIELD_OMITEMPTY(Processes, "processes"))
};

ProcessList document() {
  ProcessList doc{Time{1700000000, 123456000, 0}, "/agent/plugin/performance", "", {}};
  // The list has to be created here, because the loop below reaches through it with the arrow.
  doc.Processes.emplace();
  for (int i = 0; i < 1000; ++i) {
    Process p;
    // The largest product is 999 * 7919 = 7911081, which fits an int and stays below the modulus.
    p.CreateTimeUTC = Time{1700000000 + i, (i * 7919) % 1000000000, 0};
    p.CreatedBy = "/agent/plugin/performance";
    p.Index = i;
    p.Name = "worker-" + std::to_string(i);
    p.CommandLine = "/usr/bin/worker --config /etc/worker.conf --id=" + std::to_string(i);
    p.PID = 1000 + i;
    // The unsigned 64-bit literal keeps the product from overflowing: the last record gets
    // 123456789000, more than 32 bits hold.
    p.VirtualBytes = 123456789ull * static_cast<uint64_t>(i + 1);
    p.PercentMemory = 0.1f * static_cast<float>(i % 50);
    // Evaluated in double from left to right, so i = 1 gives 341.5 and i = 2 gives 683.
    p.ReadBytesPerSecond = 1024.5 * i / 3.0;
    p.Running = i % 2 == 0;
    // Dividing by seven gives mostly fractions without a short decimal form, such as 0.142857...
    // for i = 1.
    p.Metric = Usage{static_cast<float>(i) / 7.0f, 4096.0 * i};
    doc.Processes->push_back(std::move(p));
  }
  return doc;
}

void BM_MarshalIndented(benchmark::State& state) {
  // Built before the timed loop, so only the marshalling is measured.
  ProcessList doc = document();
  size_t bytes = 0;
  for (auto _ : state) {
    auto text = Marshal(doc);
    bytes = text->size();
    // Keeps the compiler from dropping a result that nothing else uses.
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["output_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MarshalIndented);

// Marshals the same document as the indented benchmark, so the two times can be compared directly.
void BM_MarshalCompact(benchmark::State& state) {
  ProcessList doc = document();
  size_t bytes = 0;
  for (auto _ : state) {
    auto text = MarshalCompact(doc);
    bytes = text->size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_MarshalCompact);

}  // namespace
