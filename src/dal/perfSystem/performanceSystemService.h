/*
 * Answers each system-data request with a default-constructed record and no error, ignoring the
 * context, so that a collection can go on without this part.
 */
#pragma once
// System data of the performance collection: this platform reports none.
#include "exception/error.h"
#include "model/performanceCollection.h"
#include "model/performanceContext.h"

namespace kelvane::dal::perfSystem {

class PerformanceSystemService {
 public:
  virtual ~PerformanceSystemService() = default;
  virtual Result<model::PerformanceSystem> GetPeformanceSystemData(
      const model::PerformanceContext& ctx) = 0;
};

class PerformanceSystemServiceImpl final : public PerformanceSystemService {
 public:
  Result<model::PerformanceSystem> GetPeformanceSystemData(
      const model::PerformanceContext&) override {
    return model::PerformanceSystem{};
  }
};

}  // namespace kelvane::dal::perfSystem
