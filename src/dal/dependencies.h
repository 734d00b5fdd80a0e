#pragma once
// What the collectors and the configuration access need from the dependency factory. Every
// interface inherits its building blocks virtually, so that one factory can implement them all.
#include <memory>

#include "clar/serviceInit.h"
#include "env/env.h"
#include "json/deserializerJSON.h"
#include "json/serializerJSON.h"
#include "procParser/parser.h"
#include "utils/stream.h"

namespace kelvane::dal {

class JSONDependencies {
 public:
  virtual ~JSONDependencies() = default;
  virtual std::shared_ptr<json::DeserializerJSON> GetDeserializerJSON() = 0;
  virtual std::shared_ptr<json::SerializerJSON> GetSerializerJSON() = 0;
};

// What every collector reads the system with: Env and the line parser.
class CollectorDependencies : public virtual env::FactoryEnv {
 public:
  virtual std::shared_ptr<procParser::Parser> GetParser() = 0;
};

class StreamDependencies {
 public:
  virtual ~StreamDependencies() = default;
  virtual utils::Reader& GetReader() = 0;
  virtual utils::Writer& GetWriter() = 0;
};

class ConfigDalDependencies : public virtual JSONDependencies, public virtual env::FactoryEnv {
 public:
  virtual clar::ServiceInit& GetServiceInit() = 0;
};

class PerformanceDalDependencies : public virtual JSONDependencies,
                                   public virtual StreamDependencies {};

using PerformanceMemoryDalDependencies = CollectorDependencies;
using PerformanceProcessorDalDependencies = CollectorDependencies;
using PerformanceStorageDalDependencies = CollectorDependencies;
using PerformanceNetworkDalDependencies = CollectorDependencies;
using PerformanceProcessDalDependencies = CollectorDependencies;
using SmartDataDalDependencies = CollectorDependencies;

class PerfCounterCfgDalDependencies : public virtual JSONDependencies,
                                      public virtual env::FactoryEnv {};

}  // namespace kelvane::dal
