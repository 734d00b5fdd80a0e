#pragma once
// The outputs a logger writes its lines to.
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

#include "exception/error.h"
#include "json/time.h"
#include "utils/stream.h"

namespace kelvane::logger {

// Where time stamps come from; empty means the UTC clock.
using Clock = std::function<json::Time()>;

// An output that can be closed when the logger replaces it.
class WriteCloser : public utils::Writer {
 public:
  virtual kelvane::Error Close() = 0;
};

// Wraps a plain writer that the logger does not own: closing it does nothing.
class nopCloser final : public WriteCloser {
 public:
  explicit nopCloser(std::shared_ptr<utils::Writer> w) : w_(std::move(w)) {}
  kelvane::Error Write(std::string_view data) override { return w_->Write(data); }
  kelvane::Error Close() override { return nullptr; }
  const std::shared_ptr<utils::Writer>& Wrapped() const { return w_; }

 private:
  std::shared_ptr<utils::Writer> w_;
};

// Writes to a file descriptor it does not own. A write loops over partial writes under a lock, so
// lines written by several threads never interleave.
class FdWriter final : public utils::Writer {
 public:
  explicit FdWriter(int fd) : fd_(fd) {}
  kelvane::Error Write(std::string_view data) override;

 private:
  int fd_;
  std::mutex mu_;
};

// Drops everything.
class discardWriter final : public utils::Writer {
 public:
  kelvane::Error Write(std::string_view) override { return nullptr; }
};

// Process-wide writers, made on first use and never destroyed.
const std::shared_ptr<utils::Writer>& Stdout();
const std::shared_ptr<utils::Writer>& Stderr();
const std::shared_ptr<utils::Writer>& Discard();

// Writes all of data to fd, looping over partial writes and interruptions.
kelvane::Error WriteAll(int fd, std::string_view data);

}  // namespace kelvane::logger
