#pragma once
#include <string>

namespace kelvane::model {

struct Transaction {
  std::string TransactionID;
};

// The per-request context handed from handlers to services and collectors.
struct PerformanceContext : Transaction {};

}  // namespace kelvane::model
