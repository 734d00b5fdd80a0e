/*
 * Collects six parts of a performance record side by side and returns what is ready by a deadline.
 * Each gathering runs its source, then stores the result and raises a counter under the shared
 * mutex. The caller waits until the counter reaches six or time runs out, marks the results as
 * taken and builds the record from the slots. A part that failed, crashed or came late is left
 * empty and logged, so the caller gets a partial record instead of an error.
 */
#include "routes/gatherings.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "exception/fault.h"
#include "utils/sideBySide.h"
#include "utils/transaction.h"

namespace kelvane::routes {
namespace {

// Must equal the number of start calls in runGatherings: a larger value makes every collection
// wait out its limit, a smaller one can return before all parts are in.
constexpr int kGatherings = 6;
constexpr int32_t kDefaultCollectionSeconds = 480;

// The completion queue and the result slots of one collection. The route and every gathering
// each hold a share, so a gathering that finishes after the route has stopped waiting still
// writes into live memory; once the route has taken the results, later ones are dropped.
struct collectionState {
  std::mutex mu;
  std::condition_variable finished;
  // Counts finished gatherings, failed ones included; guarded by mu like the slots below.
  int flags = 0;
  bool taken = false;

  // An empty slot means that the gathering failed or has not finished; the record does not tell
  // these apart.
  std::optional<model::PerformanceProcessors> processor;
  std::optional<model::PerformanceMemory> memory;
  std::optional<model::PerformanceStorages> storage;
  std::optional<model::PerformanceNetwork> network;
  std::optional<model::PagingFiles> pagingFiles;
  std::optional<model::PerformanceSystem> system;
};

struct gatheringTexts {
  const char* failure;
  const char* crash;
};

// The source runs without the lock, so a slow one does not hold up the others. Exceptions stop
// here because one leaving a detached thread would end the process, and because a crashed
// gathering must still be counted or the route would wait until the deadline.
template <class T>
void gather(const std::shared_ptr<collectionState>& state, std::optional<T> collectionState::*slot,
            const collectionSource<T>& source, gatheringTexts texts, logger::Log& log) {
  std::optional<T> result;
  try {
    auto r = source();
    if (r) {
      result = std::move(*r);
    } else {
      log.Error(utils::Transaction(), "Unable to fetch Data", texts.failure, r.error());
    }
  } catch (...) {
    exception::Crash crash = exception::CurrentCrash();
    log.Error(utils::Transaction(), "Unable to fetch Data", texts.crash, crash.what, crash.stack);
  }
  std::lock_guard lock(state->mu);
  if (state->taken) return;
  (*state).*slot = std::move(result);
  ++state->flags;
  state->finished.notify_one();
}

template <class T>
void start(const std::shared_ptr<collectionState>& state, std::optional<T> collectionState::*slot,
           const collectionSource<T>& source, gatheringTexts texts, logger::Log& log) {
  // State, source and texts are copied since the thread may outlive this call; log is held by
  // reference and must outlive even a gathering that overruns the limit.
  const std::function<void()> gathering = [=, &log] { gather(state, slot, source, texts, log); };
  // Without a thread it runs here: the collection's limit cannot cut it short then.
  if (!utils::StartDetached(gathering)) gathering();
}

template <class T>
json::List<T> listOf(std::optional<T>& part) {
  json::List<T> list(std::in_place);
  if (part) list->push_back(std::move(*part));
  return list;
}

}  // namespace

// Zero and negative settings select the default: 30 gives 30 seconds, 0 gives 480.
std::chrono::seconds collectionLimit(int32_t configuredSeconds) {
  return std::chrono::seconds(configuredSeconds > 0 ? configuredSeconds
                                                    : kDefaultCollectionSeconds);
}

model::PerformanceCollection runGatherings(const collectionSources& sources,
                                           std::chrono::seconds limit, logger::Log& log) {
  // Fixed before the first start, so time spent starting gatherings, or running them on this
  // thread, counts against the limit.
  auto deadline = std::chrono::steady_clock::now() + limit;
  auto state = std::make_shared<collectionState>();
  start(state, &collectionState::processor, sources.processor,
        {"PerformanceCollection: Failed to collect processor info. Error %v",
         "PerformanceProcessor Error : %v, StackTrace : %s"},
        log);
  start(state, &collectionState::memory, sources.memory,
        {"PerformanceCollection: Failed to collect memory info. Error %v",
         "PerformanceMemory Error : %v, StackTrace : %s"},
        log);
  start(state, &collectionState::storage, sources.storage,
        {"PerformanceCollection: Failed to collect storage info. Error %v",
         "PerformanceStorage Error : %v, StackTrace : %s"},
        log);
  start(state, &collectionState::network, sources.network,
        {"PerformanceCollection: Failed to collect network info. Error %v",
         "PerformanceNetwork Error : %v, StackTrace : %s"},
        log);
  start(state, &collectionState::pagingFiles, sources.pagingFiles,
        {"PerformanceCollection: Failed to collect paging file info. Error %v",
         "PerformancePagingFile Error : %v, StackTrace : %s"},
        log);
  start(state, &collectionState::system, sources.system,
        {"PerformanceCollection: Failed to collect system info. Error %v",
         "PerformanceSystemUpTime Error : %v, StackTrace : %s"},
        log);

  std::unique_lock lock(state->mu);
  // The predicate is tested before any waiting, so earlier notifications are not lost, and six
  // finished gatherings count as complete even if the deadline has passed.
  if (!state->finished.wait_until(lock, deadline, [&] { return state->flags == kGatherings; })) {
    log.Error(utils::Transaction(), "Unable to fetch Data",
              "PerformanceCollection timedout after %d seconds ", limit.count());
  }
  // The lock stays held until the return, so the slots can be moved from without a race; a late
  // gathering gets the mutex afterwards and sees this flag.
  state->taken = true;

  model::PerformanceCollection c;
  c.CreateTimeUTC = json::Time::NowUTC();
  c.CreatedBy = "/kavrin/agent/plugin/performance";
  c.Name = "performanceCollection";
  c.Type = "performanceCollection";
  c.Processors = listOf(state->processor);
  c.Memory = listOf(state->memory);
  c.Storages = listOf(state->storage);
  c.Network = listOf(state->network);
  c.PagingFile = std::move(state->pagingFiles).value_or(model::PagingFiles{});
  c.System = std::move(state->system).value_or(model::PerformanceSystem{});
  return c;
}

}  // namespace kelvane::routes
