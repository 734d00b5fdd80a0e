/*
 * Defines the routes as one static array and hands it out as a span. Paths and handlers are stored
 * as member pointers, so the table needs no configuration or handler object; those are supplied
 * when a pointer is applied, as ProcessPerformance::Handle does. Broker keys and crash names
 * repeat across rows, so neither identifies a route.
 */
#include "msgl/routeTable.h"

#include "msgl/processPerformance.h"

namespace kelvane::msgl {

std::span<const routeRow> routeTable() {
  using P = model::PerfPluginPath;
  using H = ProcessPerformance;
  // Static storage keeps the returned span valid after the call. Fields are filled by position,
  // and swapping the two strings of a row would still compile.
  static const routeRow table[] = {
      {&P::PagingFile, "pagingFile", "PagingFiles", &H::ProcessPagingFile},
      {&P::Processor, "processor", "Processor", &H::ProcessProcessor},
      {&P::Memory, "memory", "Memory", &H::ProcessMemory},
      {&P::Network, "network", "Network", &H::ProcessNetwork},
      {&P::Storage, "storage", "Storage", &H::ProcessStorage},
      {&P::PerfCounterRepair, "perfRepair", "PerfCounterRepair", &H::PerfCounterRepair},
      {&P::Process, "process", "PerfCounterRepair", &H::ProcessProcess},
      {&P::SoftwareRaid, "smartRaid", "SoftwareRaid", &H::SoftwareRaid},
      {&P::RebootData, "smartRaid", "RebootData", &H::RebootData},
      {&P::Sensors, "smartRaid", "Sensors", &H::Sensors},
      {&P::SmartRaid, "smartRaid", "Smart Raid", &H::SmartRaid},
      {&P::SmartRaidShortTest, "smartRaid", "Smart Raid", &H::SmartRaidShortTest},
      {&P::PerformanceCollection, "performanceCollection", "PerformanceCollection",
       &H::PerformanceCollection},
      {&P::ProcessorIndex, "processor", "ProcessorIndex", &H::ProcessorIndex},
      {&P::Configuration, "", "ProcessConfiguration", &H::ProcessConfiguration},
      {&P::TogglePerformanceCounter, "perfToggle", "PerfCounterToggle",
       &H::TogglePerformanceCounter},
      {&P::GenericPerformanceCounter, "genericPerformanceCounter", "GenericPerformanceCounter",
       &H::ProcessGenericPerformanceCounter},
  };
  // The span takes its length from the array, so an added row needs no count changed.
  return table;
}

}  // namespace kelvane::msgl
