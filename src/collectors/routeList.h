#pragma once
// The routes, one line each, in the order the router tries them. This list is the whole
// registration of a route: the configuration's path list is made from it
// (config/perfPluginConfig.h), its defaults (config/configService.cpp) and the listener's route
// table (routes/routeTable.cpp), which is where the last column, the route's answer, is defined.
// Each line is
//
//   X(member of the path list, its configuration key, the path when the configuration names
//     none, the broker-path key of the route's answers, the broker path when the configuration
//     names none, the broker-path key of its 204 answer, the name its crash errors start with,
//     the answer)
//
// The process route's crashes are named as the repair route's: the agent knows them so.
#include "collectors/counters.h"
#include "collectors/memory.h"
#include "collectors/network/network.h"
#include "collectors/pagingFiles.h"
#include "collectors/process/process.h"
#include "collectors/processor.h"
#include "collectors/storage/storage.h"

// clang-format off
#define KELVANE_ROUTES(X) \
  X(PagingFile, "pagingfile", "", "pagingFile", "", "", "PagingFiles", \
      routes::DataAnswer<collectors::CollectPagingFiles>) \
  X(Processor, "processor", "/performance/processor", "processor", \
      "/performanceProcessor", "", "Processor", \
      routes::ServiceDataAnswer<collectors::CollectProcessors>) \
  X(Memory, "memory", "/performance/memory", "memory", "/performanceMemory", "", \
      "Memory", routes::DataAnswer<collectors::CollectMemory>) \
  X(Network, "network", "/performance/network", "network", "/performanceNetwork", "", \
      "Network", routes::DataAnswer<collectors::CollectNetwork>) \
  X(Storage, "storage", "/performance/storage", "storage", "/performanceStorage", "", \
      "Storage", routes::ServiceDataAnswer<collectors::CollectStorage>) \
  X(PerfCounterRepair, "perfCounterRepair", "", "perfRepair", "", "", \
      "PerfCounterRepair", routes::CounterRepairAnswer) \
  X(Process, "process", "/performance/process", "process", "/performanceProcess", "", \
      "PerfCounterRepair", routes::ProcessAnswer) \
  X(SoftwareRaid, "softwareRaid", "", "softwareRaid", "", "smartRaid", "SoftwareRaid", \
      routes::SoftwareRaidAnswer) \
  X(RebootData, "rebootData", "", "rebootData", "", "smartRaid", "RebootData", \
      routes::RebootDataAnswer) \
  X(Sensors, "sensors", "", "sensors", "", "smartRaid", "Sensors", \
      routes::SensorsAnswer) \
  X(SmartRaid, "smartRaid", "", "smartRaid", "", "smartRaid", "Smart Raid", \
      routes::SmartAnswer) \
  X(SmartRaidShortTest, "smartRaidShortTest", "", "smartRaidShortTest", "", \
      "smartRaidShortTest", "Smart Raid", routes::SmartShortTestAnswer) \
  X(PerformanceCollection, "performanceCollection", "", "performanceCollection", \
      "/performanceCollection", "", "PerformanceCollection", routes::CollectionAnswer) \
  X(ProcessorIndex, "processorIndex", "", "processor", "/performanceProcessor", "", \
      "ProcessorIndex", routes::ProcessorIndexAnswer) \
  X(Configuration, "configuration", "", "", "", "", "ProcessConfiguration", \
      routes::ConfigurationAnswer) \
  X(TogglePerformanceCounter, "togglePerformanceCounter", "", "", "", "perfToggle", \
      "PerfCounterToggle", routes::CounterToggleAnswer) \
  X(GenericPerformanceCounter, "genericPerformanceCounter", "", \
      "genericPerformanceCounter", "", "genericPerformanceCounter", \
      "GenericPerformanceCounter", routes::GenericCounterAnswer)
// clang-format on
