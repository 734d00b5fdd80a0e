#pragma once
// The routes, one line each, in the order the router tries them. This list is the whole
// registration of a route: the configuration's path list is made from it
// (config/perfPluginConfig.h), its defaults (config/configService.cpp), the --help listing
// (app/app.cpp) and the listener's route table (routes/routeTable.cpp), where the answer, a
// function in routes/, is taken by its address. Each line is
//
//   X(member of the path list, answer, {RouteLine fields by name})
//
// and leaves out the fields the route does not have: every field defaults to empty.
//
// The process route's crashes are named as the repair route's: the agent knows them so.
#include <string_view>

#include "collectors/counters.h"
#include "collectors/memory.h"
#include "collectors/network/network.h"
#include "collectors/pagingFiles.h"
#include "collectors/process/process.h"
#include "collectors/processor.h"
#include "collectors/storage/storage.h"

namespace kelvane::collectors {

struct RouteLine {
  std::string_view key{};           // under "pluginPath" in the configuration
  std::string_view path{};          // the path when the configuration names none
  std::string_view brokerKey{};     // under "urlSuffix": the broker path of the route's answers
  std::string_view brokerPath{};    // that broker path when the configuration names none
  std::string_view nilBrokerKey{};  // under "urlSuffix": the broker path of its 204 answer
  std::string_view crashName{};     // what its crash errors start with
};

}  // namespace kelvane::collectors

// clang-format off
#define KELVANE_ROUTES(X) \
  X(PagingFile, routes::DataAnswer<collectors::CollectPagingFiles>, \
    {.key = "pagingfile", .brokerKey = "pagingFile", .crashName = "PagingFiles"}) \
  X(Processor, routes::ServiceDataAnswer<collectors::CollectProcessors>, \
    {.key = "processor", .path = "/performance/processor", .brokerKey = "processor", \
     .brokerPath = "/performanceProcessor", .crashName = "Processor"}) \
  X(Memory, routes::DataAnswer<collectors::CollectMemory>, \
    {.key = "memory", .path = "/performance/memory", .brokerKey = "memory", \
     .brokerPath = "/performanceMemory", .crashName = "Memory"}) \
  X(Network, routes::DataAnswer<collectors::CollectNetwork>, \
    {.key = "network", .path = "/performance/network", .brokerKey = "network", \
     .brokerPath = "/performanceNetwork", .crashName = "Network"}) \
  X(Storage, routes::ServiceDataAnswer<collectors::CollectStorage>, \
    {.key = "storage", .path = "/performance/storage", .brokerKey = "storage", \
     .brokerPath = "/performanceStorage", .crashName = "Storage"}) \
  X(PerfCounterRepair, routes::CounterRepairAnswer, \
    {.key = "perfCounterRepair", .brokerKey = "perfRepair", .crashName = "PerfCounterRepair"}) \
  X(Process, routes::ProcessAnswer, \
    {.key = "process", .path = "/performance/process", .brokerKey = "process", \
     .brokerPath = "/performanceProcess", .crashName = "PerfCounterRepair"}) \
  X(SoftwareRaid, routes::SoftwareRaidAnswer, \
    {.key = "softwareRaid", .brokerKey = "softwareRaid", .nilBrokerKey = "smartRaid", \
     .crashName = "SoftwareRaid"}) \
  X(RebootData, routes::RebootDataAnswer, \
    {.key = "rebootData", .brokerKey = "rebootData", .nilBrokerKey = "smartRaid", \
     .crashName = "RebootData"}) \
  X(Sensors, routes::SensorsAnswer, \
    {.key = "sensors", .brokerKey = "sensors", .nilBrokerKey = "smartRaid", \
     .crashName = "Sensors"}) \
  X(SmartRaid, routes::SmartAnswer, \
    {.key = "smartRaid", .brokerKey = "smartRaid", .nilBrokerKey = "smartRaid", \
     .crashName = "Smart Raid"}) \
  X(SmartRaidShortTest, routes::SmartShortTestAnswer, \
    {.key = "smartRaidShortTest", .brokerKey = "smartRaidShortTest", \
     .nilBrokerKey = "smartRaidShortTest", .crashName = "Smart Raid"}) \
  X(PerformanceCollection, routes::CollectionAnswer, \
    {.key = "performanceCollection", .brokerKey = "performanceCollection", \
     .brokerPath = "/performanceCollection", .crashName = "PerformanceCollection"}) \
  X(ProcessorIndex, routes::ProcessorIndexAnswer, \
    {.key = "processorIndex", .brokerKey = "processor", .brokerPath = "/performanceProcessor", \
     .crashName = "ProcessorIndex"}) \
  X(Configuration, routes::ConfigurationAnswer, \
    {.key = "configuration", .crashName = "ProcessConfiguration"}) \
  X(TogglePerformanceCounter, routes::CounterToggleAnswer, \
    {.key = "togglePerformanceCounter", .nilBrokerKey = "perfToggle", \
     .crashName = "PerfCounterToggle"}) \
  X(GenericPerformanceCounter, routes::GenericCounterAnswer, \
    {.key = "genericPerformanceCounter", .brokerKey = "genericPerformanceCounter", \
     .nilBrokerKey = "genericPerformanceCounter", .crashName = "GenericPerformanceCounter"})
// clang-format on

namespace kelvane::collectors {

// The lines without their members and answers, in order.
inline constexpr RouteLine kRouteLines[] = {
#define KELVANE_ROUTE_LINE(member, answer, ...) RouteLine __VA_ARGS__,
    KELVANE_ROUTES(KELVANE_ROUTE_LINE)
#undef KELVANE_ROUTE_LINE
};

}  // namespace kelvane::collectors
