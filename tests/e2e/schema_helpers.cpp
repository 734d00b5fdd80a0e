/*
 * Hands the document to a Python validator along with the path of the record's schema, and takes
 * its exit status and error text as the verdict.
 */
#include "e2e/schema_helpers.h"

#include "e2e/plugin_helpers.h"

namespace kelvane::e2e {

std::optional<std::string> schemaViolation(const std::string& body, const std::string& record) {
  const std::string source = KELVANE_SOURCE_DIR;
  std::string schema = source;
  schema.append("/docs/schema/").append(record).append(".json");
  RunResult r = runProgram({KELVANE_PYTHON, source + "/tests/e2e/validateAnswer.py", schema}, body);
  // Anything on standard error counts as a violation, even with status 0.
  if (r.status == 0 && r.err.empty()) return std::nullopt;
  return record + " (status " + std::to_string(r.status) + "): " + r.err;
}

}  // namespace kelvane::e2e
