#pragma once
// The process's standard input and output as streams.
#include "model/stream.h"

namespace kelvane::pluginUtils {

struct StandardIOReaderImpl {
  model::Reader& GetReader() const;
};

struct StandardIOWriterImpl {
  model::Writer& GetWriter() const;
};

// A stream over a file descriptor, retrying interrupted and partial transfers.
class fdStream final : public model::Reader, public model::Writer {
 public:
  explicit fdStream(int fd) : fd_(fd) {}
  Result<size_t> Read(char* buf, size_t n) override;
  Error Write(std::string_view data) override;

 private:
  int fd_;
};

}  // namespace kelvane::pluginUtils
