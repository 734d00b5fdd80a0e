#pragma once
// Coded errors with an optional cause and the call stack captured where they were made.
#include <map>
#include <string>
#include <vector>

#include "exception/error.h"

namespace kelvane::exception {

// Return addresses of a call stack; resolved to names only when printed.
using stack = std::vector<const void*>;

class Exception : public ErrorValue {
 public:
  // The code alone.
  std::string Error() const override = 0;
  // Extra data; null when none (no exception made by this system carries any).
  virtual const std::map<std::string, std::string>* GetData() const = 0;
  virtual std::string GetErrorCode() const = 0;
  virtual kelvane::Error GetInnerError() const = 0;
};

// Makes an exception; the captured stack (at most 32 frames) starts at New's caller.
kelvane::Error New(std::string code, kelvane::Error inner = nullptr);

// The exception inside an error, or null when the error is not one.
const Exception* As(const kelvane::Error& err);

}  // namespace kelvane::exception
