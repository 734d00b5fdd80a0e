#pragma once
// The process-wide transaction string that log calls pass first. Collector threads of the
// performance collection may still read it when the entry point replaces it, so access is locked.
#include <string>

namespace kelvane::utils {

std::string Transaction();
void SetTransaction(std::string id);

// A new random version-4 UUID in lower-case 8-4-4-4-12 form.
std::string GetTransactionID();

}  // namespace kelvane::utils
