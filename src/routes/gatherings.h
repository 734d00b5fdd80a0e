#pragma once
// The all-in-one collection: six gatherings side by side under a time limit.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "exception/error.h"
#include "model/performanceCollection.h"
#include "runtime/logger/log.h"

namespace kelvane::routes {

template <class T>
using collectionSource = std::function<Result<T>()>;

// What the gatherings call, each on a thread of its own. A source may outlive the collection:
// whatever it captures must stay valid until it returns.
struct collectionSources {
  collectionSource<model::PerformanceProcessors> processor;
  collectionSource<model::PerformanceMemory> memory;
  collectionSource<model::PerformanceStorages> storage;
  collectionSource<model::PerformanceNetwork> network;
  collectionSource<model::PagingFiles> pagingFiles;
  collectionSource<model::PerformanceSystem> system;
};

// The limit of a collection: the configured seconds, 480 where they are not positive.
std::chrono::seconds collectionLimit(int32_t configuredSeconds);

// Starts the six gatherings and waits until all have finished or the limit has passed, then
// builds the record from what has arrived. Gatherings still running are left behind: they keep
// their own share of the results, which nobody reads any more.
model::PerformanceCollection runGatherings(const collectionSources& sources,
                                           std::chrono::seconds limit, logger::Log& log);

}  // namespace kelvane::routes
