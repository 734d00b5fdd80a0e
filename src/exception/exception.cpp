#include "exception/exception.h"

#include "exception/stack.h"

namespace kelvane::exception {
std::string Exception::Format(char verb, bool plus) const {
  if (verb == 's') return errorCode_ + "\n";
  if (verb != 'v') return {};
  std::string out = errorCode_ + "\n";
  // Only the first frame in the plain variant, every frame in the detailed one.
  out += StackText(callers_, plus ? SIZE_MAX : 1);
  if (inner_) out += inner_->Format('v', plus) + "\n";
  return out;
}

__attribute__((noinline)) kelvane::Error New(std::string code, kelvane::Error inner) {
  // Skip this function so that the first frame is the one that asked for the exception.
  return std::make_shared<Exception>(std::move(code), std::move(inner), Capture(1, 32));
}

const Exception* As(const kelvane::Error& err) { return dynamic_cast<const Exception*>(err.get()); }

}  // namespace kelvane::exception
