#include "collectors/process/process.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "exception/exception.h"
#include "runtime/logger/logger.h"
#include "support/fakeEnv.h"

namespace kelvane::collectors {
namespace {

using kelvane::testing::Failed;
using kelvane::testing::FakePlatform;
using kelvane::testing::Fixture;
using kelvane::testing::Printed;
using ::testing::HasSubstr;

const std::string kPsLine = "ps -eo pid,pcpu,nlwp,rss,vsize,command --sort -pcpu";

// The collector logs through the process-wide logger: here at DEBUG into a string.
std::shared_ptr<utils::StringWriter> captureProcessLog() {
  // The logger outlives a single test, so this must run before the collector does: it sets the
  // level and puts a fresh writer in place of the one an earlier test left.
  logger::Config c;
  c.LogLevel = logger::LogLevel::DEBUG;
  c.Destination = logger::Destination::DISCARD;
  logger::Update(c);
  auto out = std::make_shared<utils::StringWriter>();
  logger::Get().SetWriter(out);
  return out;
}

Result<model::PerformanceProcesses> collect(FakePlatform& deps) { return CollectProcesses(deps); }

// The pointer leads into r's own list, so it is good only while r lives and the list is unchanged.
// A pid that ps did not list gives null.
const model::PerformanceProcess* byPid(const model::PerformanceProcesses& r, int32_t pid) {
  for (const auto& p : *r.Processes) {
    if (p.ProcessID == pid) return &p;
  }
  return nullptr;
}

TEST(ProcessCollector, CountsHandlesAndSumsPrivateMemoryPerProcess) {
  auto log = captureProcessLog();
  FakePlatform deps;
  deps.env->SetCommand(kPsLine, Printed(Fixture("ps-eo-pcpu-sorted.txt")));
  deps.env->SetDirectoryCount("/proc/8464/fd", 12);
  deps.env->SetDirectoryCount("/proc/911/fd", 3);
  deps.env->SetFile("/proc/8464/smaps_rollup", Fixture("smaps_rollup-16k-private.txt"));
  // No rollup file (an older kernel): the mappings are summed instead.
  deps.env->SetFile("/proc/1207/smaps", Fixture("smaps-two-mappings.txt"));
  deps.env->SetFile("/proc/1207/smaps_rollup",
                    std::vector<Result<std::string>>{Fail(errors::New("open: no such file"))});

  auto r = collect(deps);
  ASSERT_TRUE(r) << r.error()->Error();
  ASSERT_EQ(r->Processes->size(), 8u);
  EXPECT_EQ(deps.env->ran, std::vector<std::string>{kPsLine});
  const auto* cc1 = byPid(*r, 8464);
  EXPECT_EQ(cc1->HandleCount, 12);
  EXPECT_EQ(cc1->PrivateBytes, 16384);
  // The two lookups fail independently: 1207 has memory but no fd directory in the fake, 911 has
  // handles but no memory file, and each keeps the figure that could be read.
  EXPECT_EQ(byPid(*r, 1207)->PrivateBytes, 16384);
  EXPECT_EQ(byPid(*r, 1207)->HandleCount, 0);
  EXPECT_EQ(byPid(*r, 911)->HandleCount, 3);
  EXPECT_EQ(byPid(*r, 911)->PrivateBytes, 0);
  // The entry carries the very time of the list, not one taken later, and that time is in UTC.
  EXPECT_EQ((*r->Processes)[0].CreateTimeUTC, r->CreateTimeUTC);
  EXPECT_EQ(r->CreateTimeUTC.offsetSeconds, 0);
  EXPECT_FALSE(r->CreateTimeUTC.IsZero());

  // Every process's rollup is tried first; smaps only where the rollup could not be opened.
  auto& opened = deps.env->opened;
  EXPECT_EQ(std::count(opened.begin(), opened.end(), "/proc/8464/smaps"), 0);
  EXPECT_EQ(std::count(opened.begin(), opened.end(), "/proc/1207/smaps"), 1);
  // The two are the rollup of 8464 and the smaps of 1207; an open that failed leaves nothing to
  // close.
  EXPECT_EQ(deps.env->closes(), 2) << "every opened file is closed";
  // Six processes could not be read: one Debug line each, naming the smaps failure.
  EXPECT_THAT(log->text, HasSubstr("DEBUG  Error in GetFileReader open /proc/913/smaps: no such "
                                   "file or directory\n"));
  size_t lines = 0;
  // Each search starts one past the last hit. Eight processes less 8464 and 1207, whose memory was
  // read, leave six messages.
  for (size_t at = 0; (at = log->text.find("Error in GetFileReader", at)) != std::string::npos;
       ++at) {
    ++lines;
  }
  EXPECT_EQ(lines, 6u);
}

// Without smaps_rollup a process with thousands of mappings (here 4,000, about 2 MB of smaps)
// still has all of them summed: the read's bound leaves room for the most mappings a process
// may have.
TEST(ProcessCollector, PrivateMemoryOfAProcessWithManyMappingsWithoutARollup) {
  captureProcessLog();
  FakePlatform deps;
  deps.env->SetCommand(kPsLine,
                       Printed("PID %CPU NLWP RSS VSZ COMMAND\n  42 1.0 1 10 20 /bin/mapper\n"));
  std::string smaps;
  for (int i = 0; i < 2000; ++i) smaps += Fixture("smaps-two-mappings.txt");
  ASSERT_GT(smaps.size(), size_t{1} << 20);
  deps.env->SetFile("/proc/42/smaps", smaps);
  deps.env->SetFile("/proc/42/smaps_rollup",
                    std::vector<Result<std::string>>{Fail(errors::New("open: no such file"))});
  auto r = collect(deps);
  ASSERT_TRUE(r) << r.error()->Error();
  ASSERT_EQ(r->Processes->size(), 1u);
  EXPECT_EQ((*r->Processes)[0].PrivateBytes, 2000 * 16384);
}

// ps lists a process that is gone by the time its /proc entries are read: it stays in the
// answer with zeros, and so does one whose files cannot be parsed.
TEST(ProcessCollector, VanishedProcessesAreListedWithZeros) {
  captureProcessLog();
  FakePlatform deps;
  // Pid 41 has nothing under /proc in the fake, pid 42 has both entries. Only the second gets
  // figures, with 4 kB giving 4096 bytes.
  deps.env->SetCommand(kPsLine, Printed("PID %CPU NLWP RSS VSZ COMMAND\n"
                                        "  41 3.0 2 10 20 /bin/gone\n"
                                        "  42 1.0 1 10 20 /bin/here\n"));
  deps.env->SetDirectoryCount("/proc/42/fd", 4);
  deps.env->SetFile("/proc/42/smaps_rollup", "Private_Dirty: 4 kB\n");
  auto r = collect(deps);
  ASSERT_TRUE(r) << r.error()->Error();
  ASSERT_EQ(r->Processes->size(), 2u);
  const auto& gone = (*r->Processes)[0];
  EXPECT_EQ(gone.Name, "gone");
  EXPECT_EQ(gone.Index, 0);
  EXPECT_EQ(gone.PercentCPUUsage, 3.0);
  EXPECT_EQ(gone.ThreadCount, 2);
  EXPECT_EQ(gone.HandleCount, 0);
  EXPECT_EQ(gone.PrivateBytes, 0);
  EXPECT_EQ((*r->Processes)[1].HandleCount, 4);
  EXPECT_EQ((*r->Processes)[1].PrivateBytes, 4096);
}

TEST(ProcessCollector, FailingPsFailsTheCall) {
  captureProcessLog();
  FakePlatform deps;
  deps.env->SetCommand(kPsLine, Failed("ps: error: unsupported option\n"));
  auto r = collect(deps);
  ASSERT_FALSE(r);
  const auto* e = exception::As(r.error());
  ASSERT_NE(e, nullptr);
  // The code names the columns and the sort option rather than the whole command line; the text
  // from ps itself is kept in the inner error.
  EXPECT_EQ(e->GetErrorCode(),
            "Error in executing command pid,pcpu,nlwp,rss,vsize,command --sort -pcpu");
  EXPECT_EQ(e->GetInnerError()->Error(), "ps: error: unsupported option\n");

  FakePlatform missing;  // no ps at all
  auto m = collect(missing);
  ASSERT_FALSE(m);
  EXPECT_EQ(m.error()->Error(),
            "Error in executing command pid,pcpu,nlwp,rss,vsize,command --sort -pcpu");
  // Without a list of pids there is nothing to look up, so the call ends before it opens a file.
  EXPECT_TRUE(missing.env->opened.empty());
}

TEST(ProcessCollector, HeadingOnlyOrNothingGivesNoProcesses) {
  captureProcessLog();
  for (const char* out : {"  PID %CPU NLWP   RSS    VSZ COMMAND\n", ""}) {
    FakePlatform deps;
    deps.env->SetCommand(kPsLine, Printed(out));
    auto r = collect(deps);
    ASSERT_TRUE(r) << r.error()->Error();
    // The list must be present and empty, which differs from having no list. Output without even a
    // heading is a success too.
    ASSERT_TRUE(r->Processes);
    EXPECT_TRUE(r->Processes->empty());
    EXPECT_EQ(r->Name, "processes");
    EXPECT_EQ(r->Type, "performanceProcesses");
  }
}

}  // namespace
}  // namespace kelvane::collectors
