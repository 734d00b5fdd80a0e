#pragma once
// The process's standard input and output as streams.
#include "utils/stream.h"

namespace kelvane::pluginUtils {

struct StandardIOReaderImpl {
  utils::Reader& GetReader() const;
};

struct StandardIOWriterImpl {
  utils::Writer& GetWriter() const;
};

// A stream over a file descriptor, retrying interrupted and partial transfers.
class fdStream final : public utils::Reader, public utils::Writer {
 public:
  explicit fdStream(int fd) : fd_(fd) {}
  Result<size_t> Read(char* buf, size_t n) override;
  Error Write(std::string_view data) override;

 private:
  int fd_;
};

}  // namespace kelvane::pluginUtils
