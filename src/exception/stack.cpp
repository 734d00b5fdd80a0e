/*
 * Walks the stack with the unwinder and turns the addresses into text later. Capture passes a walk
 * record to collect, which stores raw addresses until it reaches max or a zero address; StackText
 * and FrameText look up names when text is wanted.
 */
#include "exception/stack.h"

#include <unwind.h>

#include "exception/frameTable.h"

namespace kelvane::exception {
namespace {

struct walk {
  size_t skip;
  size_t max;
  stack* out;
};

_Unwind_Reason_Code collect(_Unwind_Context* context, void* arg) {
  auto* w = static_cast<walk*>(arg);
  if (w->skip > 0) {
    --w->skip;
    return _URC_NO_REASON;
  }
  if (w->out->size() >= w->max) return _URC_END_OF_STACK;
  const _Unwind_Ptr ip = _Unwind_GetIP(context);
  if (ip == 0) return _URC_END_OF_STACK;
  w->out->push_back(reinterpret_cast<const void*>(ip));
  return _URC_NO_REASON;
}

}  // namespace

// The extra skip counts on Capture having a frame of its own, which inlining would remove.
__attribute__((noinline)) stack Capture(size_t skip, size_t max) {
  stack out;
  out.reserve(max);
  // +1 skips Capture itself.
  walk w{skip + 1, max, &out};
  _Unwind_Backtrace(collect, &w);
  return out;
}

std::string FrameText(const void* address) {
  auto frame = ResolveReturnAddress(address);
  if (!frame) return {};
  std::string out = "\t\t";
  out.append(frame->function).append("\n\t").append(frame->file);
  return out.append(":").append(std::to_string(frame->line)).append("\n");
}

std::string StackText(const stack& callers, size_t limit) {
  std::string out;
  for (size_t i = 0, printed = 0; i < callers.size() && printed < limit; ++i) {
    std::string frame = FrameText(callers[i]);
    // Frames that do not resolve print nothing and do not count towards limit.
    if (frame.empty()) continue;
    out += frame;
    ++printed;
  }
  return out;
}

}  // namespace kelvane::exception
