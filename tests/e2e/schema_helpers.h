#pragma once
// Data answers checked against the JSON Schema of their record (docs/schema) by a well-kept
// validator (python3-jsonschema), key order included.
#include <optional>
#include <string>

namespace kelvane::e2e {

// What is wrong with the JSON document `body` as an answer record `record` (a file name under
// docs/schema without ".json"), or nothing when it fits.
std::optional<std::string> schemaViolation(const std::string& body, const std::string& record);

}  // namespace kelvane::e2e
