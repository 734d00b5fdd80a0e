#pragma once
// What the collectors and the configuration access need from the dependency factory. Every
// interface inherits its building blocks virtually, so that one factory can implement them all.
#include <memory>

#include "clar/serviceInit.h"
#include "env/env.h"
#include "json/deserializerJSON.h"
#include "json/serializerJSON.h"
#include "model/stream.h"
#include "procParser/parser.h"

namespace kelvane::dal {

class JSONDependencies {
 public:
  virtual ~JSONDependencies() = default;
  virtual std::shared_ptr<json::DeserializerJSON> GetDeserializerJSON() = 0;
  virtual std::shared_ptr<json::SerializerJSON> GetSerializerJSON() = 0;
};

class ParserDependency {
 public:
  virtual ~ParserDependency() = default;
  virtual std::shared_ptr<procParser::Parser> GetParser() = 0;
};

class StreamDependencies {
 public:
  virtual ~StreamDependencies() = default;
  virtual model::Reader& GetReader() = 0;
  virtual model::Writer& GetWriter() = 0;
};

class ConfigDalDependencies : public virtual JSONDependencies, public virtual env::FactoryEnv {
 public:
  virtual clar::ServiceInit& GetServiceInit() = 0;
};

class PerformanceDalDependencies : public virtual JSONDependencies,
                                   public virtual StreamDependencies {};

class PerformanceMemoryDalDependencies : public virtual env::FactoryEnv,
                                         public virtual ParserDependency {};

class PerformanceProcessorDalDependencies : public virtual env::FactoryEnv,
                                            public virtual ParserDependency {};

class PerformanceStorageDalDependencies : public virtual env::FactoryEnv,
                                          public virtual ParserDependency {};

class PerformanceNetworkDalDependencies : public virtual env::FactoryEnv,
                                          public virtual ParserDependency {};

class SmartDataDalDependencies : public virtual env::FactoryEnv, public virtual ParserDependency {};

class PerfCounterCfgDalDependencies : public virtual JSONDependencies,
                                      public virtual env::FactoryEnv {};

}  // namespace kelvane::dal
