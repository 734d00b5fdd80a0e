#pragma once
// Paging files: this platform collects no paging-file data.
#include "collectors/platform.h"
#include "exception/error.h"
#include "model/pagingFiles.h"

namespace kelvane::collectors {

inline Result<model::PagingFiles> CollectPagingFiles(const Platform&) {
  return model::PagingFiles{};
}

}  // namespace kelvane::collectors
