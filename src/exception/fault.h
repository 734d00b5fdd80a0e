#pragma once
// A fault is a crash of an operation (an impossible index, a broken invariant). It is thrown,
// never returned, and carries the stack of the place where it was raised so that the route's
// crash error can show it.
#include <stdexcept>
#include <string>

#include "exception/exception.h"

namespace kelvane::exception {

class Fault : public std::runtime_error {
 public:
  explicit Fault(const std::string& what);
  // Resolved frames of the stack at the throw, one "function\n\tfile:line\n" block per frame.
  std::string StackTrace() const;

 private:
  stack callers_;
};

// The current call stack as text, in the same layout as Fault::StackTrace.
std::string CurrentStackTrace();

// What the exception being handled was, and where: the throw's stack for a Fault, the handler's
// for anything else. Only valid inside a catch block.
struct Crash {
  std::string what;
  std::string stack;
};
Crash CurrentCrash();

}  // namespace kelvane::exception
