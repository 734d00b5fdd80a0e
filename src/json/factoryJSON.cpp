/*
 * Each getter makes a new implementation object per call and returns it as a shared pointer to its
 * interface.
 */
#include "json/factoryJSON.h"

namespace kelvane::json {

std::shared_ptr<DeserializerJSON> FactoryJSONImpl::GetDeserializerJSON() const {
  return std::make_shared<deserializerJSONImpl>();
}

std::shared_ptr<SerializerJSON> FactoryJSONImpl::GetSerializerJSON() const {
  return std::make_shared<serializerJSONImpl>();
}

}  // namespace kelvane::json
