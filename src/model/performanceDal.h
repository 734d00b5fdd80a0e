#pragma once
#include <string>

#include "exception/error.h"
#include "json/serializerJSON.h"

namespace kelvane::model {

// Serialises answer records to the JSON of the data answers.
class PerformanceDal {
 public:
  virtual ~PerformanceDal() = default;
  virtual Result<std::string> SerializeObject(const json::Value& value) = 0;
};

}  // namespace kelvane::model
