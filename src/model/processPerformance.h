/*
 * Declares an abstract interface with one operation per route, each taking the request and giving
 * back a response or an error.
 */
#pragma once
// The route handler object: one operation per route.
#include "plugin/protocol/server.h"

namespace kelvane::model {

using plugin::protocol::HandleResult;
using plugin::protocol::Request;

// The listener does not use this interface: it builds a different ProcessPerformance and sends
// every route through that class's Handle with a table row. An implementation here must override
// all operations, or it stays abstract and cannot be created.
class ProcessPerformance {
 public:
  virtual ~ProcessPerformance() = default;
  virtual HandleResult PerfCounterRepair(Request& r) = 0;
  virtual HandleResult PerformanceCollection(Request& r) = 0;
  virtual HandleResult ProcessConfiguration(Request& r) = 0;
  virtual HandleResult ProcessGenericPerformanceCounter(Request& r) = 0;
  virtual HandleResult ProcessMemory(Request& r) = 0;
  virtual HandleResult ProcessNetwork(Request& r) = 0;
  virtual HandleResult ProcessPagingFile(Request& r) = 0;
  virtual HandleResult ProcessProcess(Request& r) = 0;
  virtual HandleResult ProcessProcessor(Request& r) = 0;
  virtual HandleResult ProcessStorage(Request& r) = 0;
  virtual HandleResult ProcessorIndex(Request& r) = 0;
  virtual HandleResult RebootData(Request& r) = 0;
  virtual HandleResult Sensors(Request& r) = 0;
  virtual HandleResult SmartRaid(Request& r) = 0;
  virtual HandleResult SmartRaidShortTest(Request& r) = 0;
  virtual HandleResult SoftwareRaid(Request& r) = 0;
  virtual HandleResult TogglePerformanceCounter(Request& r) = 0;
};

}  // namespace kelvane::model
