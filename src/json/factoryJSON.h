/*
 * Holds no state, so one instance can hand out deserializers and serializers to every caller.
 */
#pragma once
#include <memory>

#include "json/deserializerJSON.h"
#include "json/serializerJSON.h"

namespace kelvane::json {

struct FactoryJSONImpl {
  std::shared_ptr<DeserializerJSON> GetDeserializerJSON() const;
  std::shared_ptr<SerializerJSON> GetSerializerJSON() const;
};

}  // namespace kelvane::json
