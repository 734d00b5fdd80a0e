/*
 * Records call stacks as addresses and turns them into text on request, for faults and for
 * whatever exception is being handled.
 */
#include "exception/fault.h"

#include "exception/stack.h"

namespace kelvane::exception {

Fault::Fault(const std::string& what) : std::runtime_error(what), callers_(Capture(1, 32)) {}

std::string Fault::StackTrace() const { return StackText(callers_); }

std::string CurrentStackTrace() { return StackText(Capture(1, 32)); }

Crash CurrentCrash() {
  try {
    // Rethrows the current exception to match its type; Fault must precede std::exception, its
    // indirect base.
    throw;
  } catch (const Fault& f) {
    return {f.what(), f.StackTrace()};
  } catch (const std::exception& e) {
    return {e.what(), StackText(Capture(1, 32))};
  } catch (...) {
    return {"unknown fault", StackText(Capture(1, 32))};
  }
}

}  // namespace kelvane::exception
