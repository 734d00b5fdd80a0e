#pragma once
// Coded errors with an optional cause and the call stack captured where they were made.
#include <map>
#include <string>
#include <vector>

#include "exception/error.h"

namespace kelvane::exception {

// Return addresses of a call stack; resolved to names only when printed.
using stack = std::vector<const void*>;

class Exception final : public ErrorValue {
 public:
  Exception(std::string code, kelvane::Error inner, stack callers)
      : errorCode_(std::move(code)), inner_(std::move(inner)), callers_(std::move(callers)) {}

  // The code alone.
  std::string Error() const override { return errorCode_; }
  // Extra data; null when none (no exception made by this system carries any).
  const std::map<std::string, std::string>* GetData() const { return nullptr; }
  std::string GetErrorCode() const { return errorCode_; }
  kelvane::Error GetInnerError() const { return inner_; }
  // %s: the code; %v: the code, the first frame and the cause; %+v: every frame.
  std::string Format(char verb, bool plus) const override;

 private:
  std::string errorCode_;
  kelvane::Error inner_;
  stack callers_;
};

// Makes an exception; the captured stack (at most 32 frames) starts at New's caller.
kelvane::Error New(std::string code, kelvane::Error inner = nullptr);

// The exception inside an error, or null when the error is not one.
const Exception* As(const kelvane::Error& err);

}  // namespace kelvane::exception
