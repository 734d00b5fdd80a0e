// Writes the JSON Schema of every answer record into a directory, one <Record>.json each:
//
//   kelvane_schemas DIRECTORY
//
// docs/schema holds the published ones; a test writes them afresh and compares.
#include <fstream>
#include <iostream>
#include <string>

#include "model/pagingFiles.h"
#include "model/performanceCollection.h"
#include "model/performanceMemory.h"
#include "model/performanceNetwork.h"
#include "model/performanceProcess.h"
#include "model/performanceProcessor.h"
#include "model/performanceStorage.h"
#include "model/sensors.h"
#include "model/smartRaidData.h"
#include "model/smartRaidShortTestData.h"
#include "model/softwareRaidData.h"
#include "tools/schema/jsonSchema.h"

namespace kelvane::schema {
namespace {

// answeredBy: the routes that answer with the record, by their keys under "pluginPath".
template <json::Record T>
bool write(const std::string& directory, const std::string& answeredBy) {
  const std::string path = directory + "/" + std::string(T::recordName()) + ".json";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << answerSchema<T>("The JSON body of a 200 answer of " + answeredBy +
                         ". Keys appear in the order of \"properties\".")
             .dump(3)
      << '\n';
  out.close();
  if (!out) std::cerr << "kelvane_schemas: cannot write " << path << '\n';
  return static_cast<bool>(out);
}

}  // namespace
}  // namespace kelvane::schema

int main(int argc, char** argv) {
  using namespace kelvane::model;
  using kelvane::schema::write;
  if (argc != 2) {
    std::cerr << "usage: kelvane_schemas DIRECTORY\n";
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = write<PagingFiles>(dir, "the route pagingfile") &&
            write<PerformanceProcessors>(dir, "the routes processor and processorIndex") &&
            write<PerformanceMemory>(dir, "the route memory") &&
            write<PerformanceNetwork>(dir, "the route network") &&
            write<PerformanceStorages>(dir, "the route storage") &&
            write<PerformanceProcesses>(dir, "the route process") &&
            write<PerformanceCollection>(dir, "the route performanceCollection") &&
            write<SoftwareRaidData>(dir, "the routes softwareRaid and rebootData") &&
            write<Sensors>(dir, "the route sensors") &&
            write<SMARTRaidData>(dir, "the route smartRaid") &&
            write<SMARTRaidShortTestData>(dir, "the route smartRaidShortTest");
  return ok ? 0 : 1;
}
