// Parse speed on large /proc-like texts, one benchmark per mode, with the bare line reading
// as the floor.
#include <benchmark/benchmark.h>

#include <string>

#include "procParser/parser.h"
#include "procParser/procReader.h"

namespace kelvane::procParser {
namespace {

// Each generated text holds this many lines. runParse compares the parsed line count with it, so a
// generator must end exactly one line per pass of its loop.
constexpr int lineCount = 10000;

// meminfo-like: "Key123:     123456 kB"
const std::string& keyValueText() {
  // Built on the first call and then kept. The benchmarks fetch their text before the timed loop
  // starts, so building it never counts as parse time.
  static const std::string text = [] {
    std::string t;
    for (int i = 0; i < lineCount; ++i) {
      std::string key = "MemField" + std::to_string(i) + ":";
      // The padding is 1 to 16 blanks, never none, so key and number stay apart: "MemField0:" has
      // 10 characters and gets 6 blanks. The long factor matters, since 1000003 * 9999 does not
      // fit in 32 bits.
      t += key + std::string(16 - key.size() % 16, ' ') + std::to_string(1000003L * i % 99999989) +
           " kB\n";
    }
    return t;
  }();
  return text;
}

// diskstats-like: major, minor, name and seventeen counters.
const std::string& tabularText() {
  static const std::string text = [] {
    std::string t;
    for (int i = 0; i < lineCount; ++i) {
      t += " 254       " + std::to_string(i % 16) + " vd" + std::to_string(i);
      // The largest product, 10000 * 23 * 131 = 30130000, fits in an int; the remainder keeps each
      // counter to seven digits at most.
      for (int k = 0; k < 17; ++k) t += " " + std::to_string((i + 1) * (k + 7) * 131 % 9999991);
      t += "\n";
    }
    return t;
  }();
  return text;
}

// lsblk-pairs-like: NAME="sda" SIZE="512" ... split at '"'.
const std::string& separatorText() {
  static const std::string text = [] {
    std::string t;
    for (int i = 0; i < lineCount; ++i) {
      t += "NAME=\"sd" + std::to_string(i) + "\" SIZE=\"" + std::to_string(512L * i) +
           "\" TYPE=\"disk\" MOUNTPOINT=\"/mnt/d" + std::to_string(i) + "\"\n";
    }
    return t;
  }();
  return text;
}

void runParse(benchmark::State& state, const std::string& text, const Config& cfg) {
  for (auto _ : state) {
    // A new reader for each pass, so that every parse starts at the beginning of the text.
    utils::StringReader stream(text);
    auto d = procParser::Parse(cfg, stream);
    // Guards against timing a parse that failed or lost lines. SkipWithError does not leave the
    // loop body by itself, so the line after it must also cope with a failed result.
    if (!d || d->Lines.size() != lineCount) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(d);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * lineCount);
}

void BM_ReadLinesOnly(benchmark::State& state) {
  // The same text as BM_ParseTabular, so the difference between the two is the cost of splitting
  // the fields.
  const std::string& text = tabularText();
  for (auto _ : state) {
    utils::StringReader stream(text);
    procReaderScanner reader(stream);
    size_t n = 0;
    while (auto line = reader.ReadLineView()) n += line->size();
    // The summed sizes give the loop a result that the optimizer may not drop, and the reading
    // with it.
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * lineCount);
}
BENCHMARK(BM_ReadLinesOnly);

void BM_ParseKeyValue(benchmark::State& state) {
  runParse(state, keyValueText(), Config{ModeKeyValue, true, 0, ""});
}
BENCHMARK(BM_ParseKeyValue);

void BM_ParseTabular(benchmark::State& state) {
  runParse(state, tabularText(), Config{ModeTabular, true, 2, ""});
}
BENCHMARK(BM_ParseTabular);

void BM_ParseSeparator(benchmark::State& state) {
  runParse(state, separatorText(), Config{ModeSeparator, true, 1, "\""});
}
BENCHMARK(BM_ParseSeparator);

}  // namespace
}  // namespace kelvane::procParser
