#pragma once
// Byte streams shared between layers: files, captured command output, standard streams,
// request bodies.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exception/error.h"

namespace kelvane::utils {

class Reader {
 public:
  virtual ~Reader() = default;
  // Reads up to n bytes into buf; 0 means end of input.
  virtual Result<size_t> Read(char* buf, size_t n) = 0;
};

class ReadCloser : public Reader {
 public:
  virtual Error Close() = 0;
};

class Writer {
 public:
  virtual ~Writer() = default;
  // Writes all of data or fails.
  virtual Error Write(std::string_view data) = 0;
};

// A reader over an in-memory text; closing it does nothing.
class StringReader final : public ReadCloser {
 public:
  explicit StringReader(std::string text) : text_(std::move(text)) {}
  Result<size_t> Read(char* buf, size_t n) override;
  Error Close() override { return nullptr; }

 private:
  std::string text_;
  size_t pos_ = 0;
};

// A reader over texts one after the other, each let go once it has been read; closing does
// nothing.
class BlocksReader final : public ReadCloser {
 public:
  explicit BlocksReader(std::vector<std::string> blocks) : blocks_(std::move(blocks)) {}
  Result<size_t> Read(char* buf, size_t n) override;
  Error Close() override { return nullptr; }

 private:
  std::vector<std::string> blocks_;
  size_t block_ = 0;
  size_t pos_ = 0;
};

// A writer that appends to a string.
class StringWriter final : public Writer {
 public:
  Error Write(std::string_view data) override {
    text.append(data);
    return nullptr;
  }
  std::string text;
};

// Reads a whole stream into a string, or stops once it holds more than maxBytes.
Result<std::string> ReadAll(Reader& r, size_t maxBytes = SIZE_MAX);

}  // namespace kelvane::utils
