/*
 * Checks how the lines of `ps` become the list of processes. psProcessLines takes the output line
 * by line, drops the heading and lines with too few columns, and logs each skipped one.
 * processesRecord then turns every kept line into one entry, deriving the name from the command
 * column and looking up handle counts and private bytes by process id. Those two tables may lack a
 * process, which then gets 0.
 */
#include "collectors/process/processesRecord.h"

#include <gtest/gtest.h>

#include "procParser/procReader.h"
#include "runtime/logger/testLogger.h"
#include "support/fakeEnv.h"
#include "support/sameRecord.h"
#include "utils/stream.h"

namespace kelvane::collectors {
namespace {

using kelvane::testing::Fixture;
using kelvane::testing::SameRecord;

// keyField is the position of the field that later lookups match on. Handle lines start with a
// path, so they are parsed with 1, the process id.
procParser::Data parse(const std::string& text, int keyField = 0) {
  utils::StringReader in(text);
  auto data = procParser::Parse({procParser::ModeTabular, false, keyField, ""}, in);
  // The message is evaluated only when the check fails, so error() is not touched on a good
  // result.
  EXPECT_TRUE(data) << data.error()->Error();
  return data.value_or(procParser::Data{});
}

// ps's output as the collector gathers it.
std::vector<procParser::Line> psLines(const std::string& text, logger::Log& log) {
  // The assembler's callback refers to this object, so it is declared first and outlives the
  // assembler.
  psProcessLines ps(log);
  procParser::lineAssembler lines([&](std::string_view line) { ps.Add(line); });
  lines.Feed(text);
  lines.Finish();
  return ps.lines;
}

// Names the log after the running test, such as "process-ProcessRecord.ShortLinesAreSkipped". The
// test info is null outside a test, so this must be called from a test body.
logger::testing::captured debugLog() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  logger::Config c;
  c.Name = std::string("process-") + info->test_suite_name() + "." + info->name();
  c.LogLevel = logger::LogLevel::DEBUG;
  return logger::testing::capture(c);
}

TEST(ProcessName, FromTheCommandColumn) {
  // The command is cut at the first blank before the last slash is sought; otherwise "sshd:
  // admin@pts/0" would give "0". A name wholly in brackets keeps its inner slash and colon, while
  // "[]" and an unclosed "[a" stay as they are. A path ending in a slash leaves an empty name.
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/python3 app.py", "python3"},
      {"/usr/sbin/sshd", "sshd"},
      {"sshd:", "sshd"},
      {"sshd: admin@pts/0", "sshd"},
      {"-bash", "-bash"},
      {"[kthreadd]", "kthreadd"},
      {"[kworker/0:1]", "kworker/0:1"},
      {"[[nested]]", "nested"},
      {"[]", "[]"},
      {"[a", "[a"},
      {"  /opt/x/tool:  ", "tool"},
      {"::/bin/a::", "a"},
      {"/usr/bin/", ""},
      {"", ""},
      {"   ", ""},
  };
  for (const auto& [command, name] : cases) {
    EXPECT_EQ(getProcessNameFromCmdPath(command), name) << "command \"" << command << "\"";
  }
}

TEST(ProcessRecord, OneEntryPerPsLineInPsOrder) {
  auto cap = debugLog();
  auto ps = psLines(Fixture("ps-eo-pcpu-sorted.txt"), *cap.log);
  auto handles = parse("/proc/8464/fd 8464 12\n/proc/1207/fd 1207 7\n/proc/2/fd 2 0\n", 1);
  // Keys are process ids as text, exactly as ps prints them.
  privateBytesTable bytes{{"8464", 16384}, {"912", 4096}};
  json::Time t{1772600767, 5, 0};

  auto r = processesRecord(t, ps, handles, bytes);

  model::PerformanceProcesses want;
  want.CreateTimeUTC = t;
  want.CreatedBy = "/agent/plugin/performance";
  want.Name = "processes";
  want.Type = "performanceProcesses";
  want.Processes.emplace();
  const auto process = [&](int32_t pid, const char* name, double cpu, int64_t threads,
                           int64_t handles, int64_t privateBytes) {
    model::PerformanceProcess& p = want.Processes->emplace_back();
    p.CreateTimeUTC = t;
    p.CreatedBy = "/agent/plugin/performance";
    // The entry has already been appended, so its own index is the size less one: 0 for the first.
    p.Index = static_cast<int32_t>(want.Processes->size() - 1);
    p.Name = name;
    p.ProcessID = pid;
    p.Type = "performanceProcess";
    p.PercentCPUUsage = cpu;
    p.HandleCount = handles;
    p.ThreadCount = threads;
    p.PrivateBytes = privateBytes;
  };
  // 8464 is found in both tables, 1207 only among the handles and 912 only among the private
  // bytes; each gap gives 0 on its own.
  process(8464, "cc1plus", 98.2, 1, 12, 16384);
  process(8480, "ps", 20.0, 1, 0, 0);
  process(1207, "python3", 2.5, 4, 7, 0);
  process(2, "kthreadd", 0, 1, 0, 0);
  process(25, "kworker/0:1-events", 0, 1, 0, 0);
  process(911, "sshd", 0, 1, 0, 0);
  process(912, "-bash", 0, 1, 0, 4096);
  process(913, "[]", 0, 1, 0, 0);
  EXPECT_TRUE(SameRecord(r, want));
  // Dropping the heading is not logged as a skipped line.
  EXPECT_EQ(cap.out->text, "");
}

TEST(ProcessRecord, HeadingOnlyGivesAnEmptyList) {
  auto cap = debugLog();
  for (const char* text : {"  PID %CPU NLWP   RSS    VSZ COMMAND\n", ""}) {
    auto r = processesRecord(json::Time{}, psLines(text, *cap.log), procParser::Data{}, {});
    ASSERT_TRUE(r.Processes) << "written [] rather than null";
    EXPECT_TRUE(r.Processes->empty());
  }
}

// Lines that lack a column are skipped with a Debug line, never read past their end; the
// remaining processes are numbered without gaps.
TEST(ProcessRecord, ShortLinesAreSkipped) {
  auto cap = debugLog();
  const std::string text =
      "PID %CPU NLWP RSS VSZ COMMAND\n"
      "  7 1.5 2 100 200\n"
      "\n"
      "  8 x y 1 2 /bin/cat file\n"
      "  9\n"
      " 10 0.5 3 1 2 [idle]\n";
  auto r = processesRecord(json::Time{}, psLines(text, *cap.log), parse(text), privateBytesTable{});
  ASSERT_TRUE(r.Processes);
  // Five lines follow the heading, and only those for 8 and 10 reach the command column. Their
  // unreadable figures do not matter for being kept.
  ASSERT_EQ(r.Processes->size(), 2u);
  EXPECT_EQ((*r.Processes)[0].ProcessID, 8);
  EXPECT_EQ((*r.Processes)[0].Name, "cat");
  EXPECT_EQ((*r.Processes)[0].PercentCPUUsage, 0) << "unreadable share counts 0";
  EXPECT_EQ((*r.Processes)[0].ThreadCount, 0) << "unreadable count counts 0";
  EXPECT_EQ((*r.Processes)[1].Index, 1);
  EXPECT_EQ((*r.Processes)[1].Name, "idle");
  EXPECT_NE(cap.out->text.find("DEBUG  Skipping ps line 1 with 5 fields: [7 1.5 2 100 200]"),
            std::string::npos)
      << cap.out->text;
  EXPECT_NE(cap.out->text.find("Skipping ps line 2 with 0 fields"), std::string::npos);
  EXPECT_NE(cap.out->text.find("Skipping ps line 4 with 1 fields"), std::string::npos);
}

TEST(ProcessRecord, UnreadableProcessIdsAndCountsGiveZero) {
  auto cap = debugLog();
  // The first line is dropped as the heading whatever it holds, here a single field.
  auto ps = psLines("H\nabc 1 1 0 0 a\n99999999999 1 1 0 0 b\n-4 1 1 0 0 c\n", *cap.log);
  auto handles = parse("/proc/abc/fd abc many\n/proc/-4/fd -4\n", 1);
  auto r = processesRecord(json::Time{}, ps, handles, {});
  ASSERT_EQ(r.Processes->size(), 3u);
  EXPECT_EQ((*r.Processes)[0].ProcessID, 0);
  EXPECT_EQ((*r.Processes)[0].HandleCount, 0);
  // A value too large for the field becomes 0 and is not cut down to its low 32 bits, which could
  // name another process.
  EXPECT_EQ((*r.Processes)[1].ProcessID, 0) << "beyond 32 bits";
  EXPECT_EQ((*r.Processes)[2].ProcessID, -4);
  EXPECT_EQ((*r.Processes)[2].HandleCount, 0) << "handle line without a count";
}

}  // namespace
}  // namespace kelvane::collectors
