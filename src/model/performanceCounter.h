/*
 * Defines two separate trees of records. The generic one carries readings: a Performance holds
 * objects, an object holds counters, and a counter holds instances with values or a value of its
 * own. The other is the configuration, a list of typed paths that name an object, counter,
 * instance and data type. Optional parts of the readings use the omit-empty field form, while the
 * configuration fields use the plain one.
 */
#pragma once
// Generic performance-counter records and the counter configuration file's record.
#include <cstdint>
#include <memory>
#include <string>

#include "json/fields.h"
#include "json/time.h"

namespace kelvane::model::generic {

using ValType = int32_t;

// Its fields use the plain form, not the omit-empty one, because zero or an empty string can be a
// genuine reading.
struct Value {
  ValType Type{};
  int64_t ValueInt64{};
  double ValueFloat64{};
  std::string ValueString;
  KELVANE_FIELDS(Value, KELVANE_FIELD(Type, "type"), KELVANE_FIELD(ValueInt64, "valueInt64"),
                 KELVANE_FIELD(ValueFloat64, "valueFloat64"),
                 KELVANE_FIELD(ValueString, "valueString"))
};

struct Instance {
  std::string Name;
  // The qualified type name lets the member be called Value too. It is held directly, so an
  // instance cannot be without one.
  generic::Value Value;
  KELVANE_FIELDS(Instance, KELVANE_FIELD_OMITEMPTY(Name, "name"), KELVANE_FIELD(Value, "value"))
};

struct Counter {
  std::string Name;
  json::List<Instance> Instances;
  // Null means the counter has no value of its own, which differs from a value of zero. Copies of
  // a counter share the pointed-to value, so a change made through one shows in the others.
  std::shared_ptr<generic::Value> Value;
  KELVANE_FIELDS(Counter, KELVANE_FIELD_OMITEMPTY(Name, "name"),
                 KELVANE_FIELD_OMITEMPTY(Instances, "instances"),
                 KELVANE_FIELD_OMITEMPTY(Value, "value"))
};

// An OID entry has exactly the shape of a counter.
using OID = Counter;

struct Object {
  std::string Name;
  json::List<Counter> Counters;
  KELVANE_FIELDS(Object, KELVANE_FIELD_OMITEMPTY(Name, "name"),
                 KELVANE_FIELD_OMITEMPTY(Counters, "counters"))
};

struct Entity {
  std::string InstanceID;
  std::string Name;
  KELVANE_FIELDS(Entity, KELVANE_FIELD_OMITEMPTY(InstanceID, "instanceID"),
                 KELVANE_FIELD_OMITEMPTY(Name, "name"))
};

struct Performance {
  json::Time CreateTimeUTC;
  std::string EndpointID;
  std::string PartnerID;
  std::string ClientID;
  std::string SiteID;
  // A null pointer stands for no entity. As with Counter's value, copies of the record share it.
  std::shared_ptr<generic::Entity> Entity;
  // The JSON name is the singular "object" although the member is a list; readers of the answer
  // depend on that spelling.
  json::List<Object> Objects;
  json::List<generic::OID> OID;
  KELVANE_FIELDS(Performance, KELVANE_FIELD_OMITEMPTY(CreateTimeUTC, "createTimeUTC"),
                 KELVANE_FIELD_OMITEMPTY(EndpointID, "endpointID"),
                 KELVANE_FIELD_OMITEMPTY(PartnerID, "partnerID"),
                 KELVANE_FIELD_OMITEMPTY(ClientID, "clientID"),
                 KELVANE_FIELD_OMITEMPTY(SiteID, "siteID"),
                 KELVANE_FIELD_OMITEMPTY(Entity, "entity"),
                 KELVANE_FIELD_OMITEMPTY(Objects, "object"), KELVANE_FIELD_OMITEMPTY(OID, "oid"))
};

}  // namespace kelvane::model::generic

namespace kelvane::model {

struct Path {
  std::string Object;
  std::string Counter;
  std::string Instance;
  std::string DataType;
  KELVANE_FIELDS(Path, KELVANE_FIELD(Object, "object"), KELVANE_FIELD(Counter, "counter"),
                 KELVANE_FIELD(Instance, "instance"), KELVANE_FIELD(DataType, "dataType"))
};

// Despite the plural name, one entry holds exactly one path; the plural list is the member of
// PerformanceCounterConfig.
struct PerformancePaths {
  std::string Type;
  model::Path Path;
  KELVANE_FIELDS(PerformancePaths, KELVANE_FIELD(Type, "type"), KELVANE_FIELD(Path, "path"))
};

// Wraps the list in a record, so the JSON form is an object with the key "performancePaths" and
// not a bare array.
struct PerformanceCounterConfig {
  json::List<model::PerformancePaths> PerformancePaths;
  KELVANE_FIELDS(PerformanceCounterConfig, KELVANE_FIELD(PerformancePaths, "performancePaths"))
};

}  // namespace kelvane::model
