/*
 * Answers each paging-file request with a default-constructed record and no error, so that callers
 * see a success without data instead of a failure.
 */
#pragma once
// Paging files: this platform collects no paging-file data.
#include <memory>

#include "exception/error.h"
#include "model/pagingFiles.h"
#include "model/performanceContext.h"

namespace kelvane::dal::paging {

class Service {
 public:
  virtual ~Service() = default;
  virtual Result<model::PagingFiles> GetPagingFiles(const model::PerformanceContext& ctx) = 0;
};

class ServiceImpl final : public Service {
 public:
  Result<model::PagingFiles> GetPagingFiles(const model::PerformanceContext&) override {
    return model::PagingFiles{};
  }
};

}  // namespace kelvane::dal::paging
