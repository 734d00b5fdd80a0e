// Every merge the route acknowledges leaves a file the next run loads; what the file could not
// hold is refused before it costs memory, and the file stays as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/configuration_helpers.h"
#include "e2e/plugin_helpers.h"

namespace kelvane::e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

constexpr size_t kBound = size_t{16} << 20;
const std::string kBoundText = std::to_string(kBound) + " bytes";

// A route the file names and the defaults do not: it answers only when the file was loaded.
RunResult nextRun(const TempDir& dir) {
  return runPlugin(getRequest("/m", "n1"), {.args = {dir.file("cfg.json")}});
}

void expectLoaded(const TempDir& dir, const std::string& when) {
  RunResult next = nextRun(dir);
  EXPECT_THAT(next.err, Not(HasSubstr("Cannot read config file"))) << when;
  EXPECT_THAT(next.out, StartsWith("HTTP/1.1 200 OK\r\n")) << when << "\n" << next.err;
}

// {"name":[item,item,...],"pluginPath":{...}} with count items, in the compact form.
std::string listOf(const std::string& name, const std::string& item, size_t count) {
  std::string text = "{\"" + name + "\":[";
  text.reserve(text.size() + count * (item.size() + 1) + 64);
  for (size_t i = 0; i < count; ++i) text += (i ? "," : "") + item;
  return text + "],\"pluginPath\":{\"configuration\":\"/cfg\"}}";
}

// A compact file of a million bytes grows when written indented; merges of 3 MiB each then
// grow it to the bound. Each acknowledged one is read by the next run; the one past the bound
// is refused and leaves the file, still loaded by the next run.
TEST(ConfigurationBound, EveryAcknowledgedMergeIsLoadedByTheNextRun) {
  TempDir dir;
  std::string compact = kCurrent.substr(0, kCurrent.size() - 1) + ",\"numbers\":[";
  while (compact.size() < 1000000 - 10) compact += "12345678,";
  dir.write("cfg.json", compact + "0]}");
  for (int i = 0;; ++i) {
    SCOPED_TRACE("merge " + std::to_string(i));
    const std::string before = dir.read("cfg.json");
    RunResult r =
        runPlugin(post("{\"part" + std::to_string(i) + "\":\"" + std::string(3 << 20, 'x') + "\"}"),
                  {.args = {dir.file("cfg.json")}});
    if (before.size() + (3 << 20) < kBound) {
      EXPECT_THAT(r.out, StartsWith("HTTP/1.1 200 OK\r\n")) << r.out.substr(0, 2000);
      EXPECT_GT(dir.read("cfg.json").size(), before.size());
      expectLoaded(dir, "after merge " + std::to_string(i));
      continue;
    }
    expectRefused(r, "larger than " + kBoundText);
    EXPECT_EQ(dir.read("cfg.json"), before);
    expectLoaded(dir, "after the refused merge");
    break;
  }
}

// What could only make a file past the bound is refused with the file untouched: a body
// larger than the bound (before it is read as JSON), one that grows past it when written
// indented (deep nesting costs the square of its depth), a file that would, and a merged whole.
TEST(ConfigurationBound, RefusesWhatTheFileCouldNotHold) {
  const std::string deep = std::string(9000, '[') + std::string(9000, ']');
  struct Case {
    std::string name;
    std::string file;
    std::string body;
    std::string text;
  } cases[] = {
      {"BodyPastTheBound", kCurrent, "{\"big\":\"" + std::string(kBound, 'x') + "\"}",
       "configuration update larger than " + kBoundText},
      {"DeeplyNestedBody", kCurrent, "{\"deep\":" + deep + "}",
       "configuration update would be larger than " + kBoundText},
      {"ManySmallValues", kCurrent, listOf("zeros", "0", 5 << 20),
       "configuration update would be larger than " + kBoundText},
      {"CompactFileWouldGrowPastIt", listOf("numbers", "0", 5 << 20), "{\"maxProcess\":1}",
       "would be larger than " + kBoundText + " written indented"},
      {"MergedWholePastIt",
       kCurrent.substr(0, kCurrent.size() - 1) + ",\"a\":\"" + std::string(10 << 20, 'x') + "\"}",
       "{\"b\":\"" + std::string(7 << 20, 'x') + "\"}", "would be larger than " + kBoundText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("cfg.json", c.file);
    const std::string before = snapshot(dir.path(), false);
    RunResult r = runPlugin(post(c.body), {.args = {dir.file("cfg.json")}});
    expectRefused(r, c.text);
    EXPECT_EQ(snapshot(dir.path(), false), before);
  }
}

#if !defined(__SANITIZE_ADDRESS__)
// The merge that costs the most memory: a file at the bound and a body just under it, both of
// the values that take the most room once read (empty objects). Peak resident memory stays
// below 512 MiB. (A sanitized build keeps freed blocks and shadow memory of its own.)
TEST(ConfigurationBound, TheCostliestMergeStaysInBoundedMemory) {
  TempDir dir;
  // Written indented, each "{}" of the list takes a line of ten bytes at depth two.
  const size_t items = (kBound - 200) / 10;
  std::string file = "{\n   \"a\": [\n";
  file.reserve(kBound);
  for (size_t i = 0; i < items; ++i) file += i + 1 < items ? "      {},\n" : "      {}\n";
  file += "   ],\n   \"pluginPath\": {\n      \"configuration\": \"/cfg\"\n   }\n}\n";
  ASSERT_LE(file.size(), kBound);
  dir.write("cfg.json", file);
  dir.writeExecutable("measured", "#!/bin/sh\nexec /usr/bin/time -f %M -o " + dir.file("peak") +
                                      " " + pluginShellCommand() + " \"$@\"\n");
  RunResult r = runPlugin(post(listOf("b", "{}", items - 20)),
                          {.args = {dir.file("cfg.json")}, .binary = dir.file("measured")});
  expectRefused(r, "would be larger than " + kBoundText);
  EXPECT_EQ(dir.read("cfg.json"), file);
  const std::string peakKiB = dir.read("peak");
  ASSERT_FALSE(peakKiB.empty());
  EXPECT_LT(std::stol(peakKiB), 512 * 1024);
}
#endif

// The file has gone between start-up and the merge: the read's own answer, and nothing made
// where it was (neither a file nor a lock beside it).
TEST(ConfigurationRoute, AFileGoneSinceStartUpIsNotFound) {
  TempDir dir;
  dir.write("cfg.json", kCurrent);
  RunResult r = runBounded(post("{\"maxProcess\":1}"), dir.file("cfg.json"),
                           [&] { std::filesystem::remove(dir.file("cfg.json")); });
  expectRefused(r, "JSONFileNotFound");
  EXPECT_THAT(r.out, HasSubstr("\nErrPluginService\n"));
  EXPECT_EQ(snapshot(dir.path()), "");
}

// The rename is made lasting: the directory that holds it is synced after it. Architectures
// without a rename call (arm64) make it with renameat or renameat2.
TEST(ConfigurationRoute, SyncsTheDirectoryAfterTheRename) {
  TempDir dir;
  dir.write("cfg.json", kCurrent);
  RunResult r = runPlugin(
      post("{\"maxProcess\":1}"),
      {.args = wrapping({"-f", "-qq", "-e", "trace=openat,rename,renameat,renameat2,fsync", "-o",
                         dir.file("calls")},
                        dir.file("cfg.json")),
       .binary = "strace"});
  ASSERT_THAT(r.out, StartsWith("HTTP/1.1 200 OK\r\n")) << r.err;
  std::istringstream calls(dir.read("calls"));
  const std::regex rename("\\brename(at2?)?\\(");
  bool renamed = false;
  std::string directoryFd, line;
  std::vector<std::string> synced;
  while (std::getline(calls, line)) {
    if (std::regex_search(line, rename) && line.find(dir.file("cfg.json")) != line.npos)
      renamed = true;
    if (!renamed) continue;
    if (line.find("openat(") != line.npos && line.find("O_DIRECTORY") != line.npos &&
        line.find("\"" + dir.path() + "\"") != line.npos) {
      directoryFd = line.substr(line.rfind("= ") + 2);
    }
    if (!directoryFd.empty() && line.find("fsync(" + directoryFd + ")") != line.npos)
      synced.push_back(line);
  }
  EXPECT_TRUE(renamed) << dir.read("calls");
  EXPECT_FALSE(directoryFd.empty()) << dir.read("calls");
  EXPECT_THAT(synced, ::testing::SizeIs(1)) << dir.read("calls");
}

}  // namespace
}  // namespace kelvane::e2e
