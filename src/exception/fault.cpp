#include "exception/fault.h"

#include "exception/stack.h"

namespace kelvane::exception {

namespace {
std::string render(const stack& callers) {
  std::string out;
  for (const void* a : callers) out += FrameText(a);
  return out;
}
}  // namespace

Fault::Fault(const std::string& what) : std::runtime_error(what), callers_(Capture(1, 32)) {}

std::string Fault::StackTrace() const { return render(callers_); }

std::string CurrentStackTrace() { return render(Capture(1, 32)); }

}  // namespace kelvane::exception
