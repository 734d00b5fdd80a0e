#include "routes/gatherings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <vector>

#include "exception/fault.h"
#include "runtime/logger/testLogger.h"
#include "support/sameRecord.h"

namespace kelvane::routes {
namespace {

using kelvane::testing::SameRecord;
using ::testing::HasSubstr;

// Gatherings log from their own threads.
class lockedWriter final : public utils::Writer {
 public:
  Error Write(std::string_view data) override {
    std::lock_guard lock(mu_);
    text_.append(data);
    return nullptr;
  }
  std::string Text() const {
    std::lock_guard lock(mu_);
    return text_;
  }
  std::vector<std::string> Lines() const {
    std::lock_guard lock(mu_);
    std::vector<std::string> out;
    for (size_t at = 0, end; (end = text_.find('\n', at)) != std::string::npos; at = end + 1) {
      out.push_back(text_.substr(at, end - at));
    }
    return out;
  }

 private:
  mutable std::mutex mu_;
  std::string text_;
};

struct collectionLog {
  logger::Log* log;
  std::shared_ptr<lockedWriter> out = std::make_shared<lockedWriter>();
};

collectionLog captureLog() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  logger::Config c;
  c.Name = std::string("collection-") + info->name();
  collectionLog cap{logger::testing::capture(c).log};
  cap.log->SetWriter(cap.out);
  return cap;
}

// The message part of each line: what follows the level.
std::vector<std::string> messages(const collectionLog& cap) {
  std::vector<std::string> out;
  for (const auto& line : cap.out->Lines()) {
    auto at = line.find("ERROR  ");
    out.push_back(at == std::string::npos ? line : line.substr(at + 7));
  }
  return out;
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

template <class T>
T named(const char* name) {
  T record;
  record.Name = name;
  return record;
}

collectionSources healthySources() {
  return {
      []() { return named<model::PerformanceProcessors>("cpu"); },
      []() { return named<model::PerformanceMemory>("memory"); },
      []() { return named<model::PerformanceStorages>("storage"); },
      []() { return named<model::PerformanceNetwork>("network"); },
      []() { return named<model::PagingFiles>("paging"); },
      []() { return named<model::PerformanceSystem>("system"); },
  };
}

// Far above what six immediate sources take, even on a loaded machine, yet short enough that a
// wait which runs to its limit fails the check below rather than the test runner's time-out.
constexpr std::chrono::seconds kLimit{6};

// Collects under kLimit; the wait must end as soon as the last gathering has sent its flag.
model::PerformanceCollection collectBeforeTheLimit(const collectionSources& sources,
                                                   logger::Log& log) {
  const auto start = std::chrono::steady_clock::now();
  auto c = runGatherings(sources, kLimit, log);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_LT(elapsed, kLimit / 2) << "the wait ran on towards the limit";
  return c;
}

TEST(CollectPerformance, AllPartsArrive) {
  auto cap = captureLog();
  auto sources = healthySources();
  int calls = 0;
  std::mutex callsMu;
  sources.memory = [&] {
    std::lock_guard lock(callsMu);
    ++calls;
    return named<model::PerformanceMemory>("memory");
  };
  auto c = collectBeforeTheLimit(sources, *cap.log);

  EXPECT_FALSE(c.CreateTimeUTC.IsZero());
  model::PerformanceCollection want;
  want.CreateTimeUTC = c.CreateTimeUTC;
  want.CreatedBy = "/kavrin/agent/plugin/performance";
  want.Name = want.Type = "performanceCollection";
  want.Processors = std::vector{named<model::PerformanceProcessors>("cpu")};
  want.Memory = std::vector{named<model::PerformanceMemory>("memory")};
  want.Storages = std::vector{named<model::PerformanceStorages>("storage")};
  want.Network = std::vector{named<model::PerformanceNetwork>("network")};
  want.PagingFile = named<model::PagingFiles>("paging");
  want.System = named<model::PerformanceSystem>("system");
  // Processes are never gathered here: null.
  EXPECT_TRUE(SameRecord(c, want));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(messages(cap), std::vector<std::string>{});
}

TEST(CollectPerformance, AFailingSourceLeavesItsPartEmpty) {
  auto cap = captureLog();
  auto sources = healthySources();
  sources.storage = []() -> Result<model::PerformanceStorages> {
    return Fail(errors::New("lsblk: not found"));
  };
  sources.system = []() -> Result<model::PerformanceSystem> {
    return Fail(errors::New("no uptime"));
  };
  auto c = collectBeforeTheLimit(sources, *cap.log);

  ASSERT_TRUE(c.Storages);
  EXPECT_TRUE(c.Storages->empty()) << "written [] rather than null";
  EXPECT_EQ(c.System.Name, "");
  EXPECT_EQ(c.Memory->size(), 1u);
  EXPECT_EQ(c.Processors->size(), 1u);
  EXPECT_EQ(c.Network->size(), 1u);
  EXPECT_THAT(messages(cap),
              ::testing::UnorderedElementsAre(
                  "Unable to fetch Data PerformanceCollection: Failed to collect storage info. "
                  "Error lsblk: not found",
                  "Unable to fetch Data PerformanceCollection: Failed to collect system info. "
                  "Error no uptime"));
}

// A crashed gathering still sends its flag: the wait ends without the limit.
TEST(CollectPerformance, ACrashingSourceIsLoggedWithItsStack) {
  auto cap = captureLog();
  auto sources = healthySources();
  sources.network = []() -> Result<model::PerformanceNetwork> {
    throw exception::Fault("interface table broken");
  };
  sources.pagingFiles = []() -> Result<model::PagingFiles> {
    std::vector<model::PagingFile> none;
    model::PagingFiles p;
    p.Name = none.at(2).Name;
    return p;
  };
  auto c = collectBeforeTheLimit(sources, *cap.log);

  EXPECT_TRUE(c.Network->empty());
  EXPECT_EQ(c.PagingFile.Name, "");
  EXPECT_EQ(c.Processors->size(), 1u);
  // A stack spans several lines: one entry per ERROR line, up to the next.
  auto text = cap.out->Text();
  EXPECT_EQ(count(text, "ERROR  "), 2u) << text;
  EXPECT_THAT(text, HasSubstr("ERROR  Unable to fetch Data PerformanceNetwork Error : interface "
                              "table broken, StackTrace : "));
  EXPECT_THAT(text, HasSubstr("routes/gatherings.cpp:"));
  EXPECT_THAT(text, HasSubstr("ERROR  Unable to fetch Data PerformancePagingFile Error : "
                              "vector::_M_range_check"));
}

// The processor source is still running when the limit passes: the answer goes out without it,
// and its late result lands in memory the gathering still owns, never in the answer.
TEST(CollectPerformance, ASourceSlowerThanTheLimitIsLeftBehind) {
  auto cap = captureLog();
  std::promise<void> release;
  std::promise<void> gone;
  auto goneSignal = gone.get_future();
  model::PerformanceCollection c;
  {
    auto sources = healthySources();
    std::shared_ptr<void> witness(nullptr, [&gone](void*) { gone.set_value(); });
    sources.processor = [witness, wait = release.get_future().share()]() {
      wait.wait();
      return named<model::PerformanceProcessors>("late");
    };
    c = runGatherings(sources, std::chrono::seconds(1), *cap.log);
  }
  ASSERT_TRUE(c.Processors);
  EXPECT_TRUE(c.Processors->empty());
  EXPECT_EQ(c.Memory->size(), 1u);
  EXPECT_EQ(c.System.Name, "system");

  release.set_value();
  goneSignal.wait();  // the gathering has dropped its result and let go of its source
  EXPECT_TRUE(c.Processors->empty());
  EXPECT_EQ(messages(cap), std::vector<std::string>{"Unable to fetch Data PerformanceCollection "
                                                    "timedout after 1 seconds "});
}

// The configuration's limit; left out (0) or not positive, eight minutes.
TEST(CollectionLimit, ConfiguredSecondsOrEightMinutes) {
  EXPECT_EQ(collectionLimit(2), std::chrono::seconds(2));
  EXPECT_EQ(collectionLimit(0), std::chrono::seconds(480));
  EXPECT_EQ(collectionLimit(-5), std::chrono::seconds(480));
}

}  // namespace
}  // namespace kelvane::routes
