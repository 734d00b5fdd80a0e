// The all-in-one route.
#include <chrono>

#include "collectors/memory.h"
#include "collectors/network/network.h"
#include "collectors/pagingFiles.h"
#include "collectors/processor.h"
#include "collectors/storage/storage.h"
#include "collectors/system.h"
#include "routes/answers.h"
#include "routes/gatherings.h"
#include "runtime/logger/logger.h"

namespace kelvane::routes {
namespace {

// A gathering's source: the collector over the run's platform, its failures as its route gives
// them. It keeps its own copy of the platform, which a late gathering still uses after the route
// has answered.
template <auto Collect>
auto source(const collectors::Platform& platform) {
  return [platform] { return Collect(platform); };
}

}  // namespace

HandleResult CollectionAnswer(RouteCall& call) {
  const auto& platform = call.wiring.platform;
  collectionSources sources{
      source<ServiceCollect<collectors::CollectProcessors>>(platform),
      source<collectors::CollectMemory>(platform),
      source<ServiceCollect<collectors::CollectStorage>>(platform),
      source<collectors::CollectNetwork>(platform),
      source<collectors::CollectPagingFiles>(platform),
      source<collectors::CollectSystem>(platform),
  };
  auto record =
      runGatherings(sources, collectionLimit(call.cfg.PerfCollectionTimeoutSeconds), logger::Get());
  return writeResponse(record, call.BrokerPath(), "true", call.ctx.TransactionID);
}

}  // namespace kelvane::routes
