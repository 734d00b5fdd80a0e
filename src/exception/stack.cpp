#include "exception/stack.h"

#include <boost/stacktrace.hpp>

namespace kelvane::exception {

__attribute__((noinline)) stack Capture(size_t skip, size_t max) {
  // +1 skips Capture itself.
  boost::stacktrace::stacktrace st(skip + 1, max);
  stack out;
  out.reserve(st.size());
  for (const auto& f : st) out.push_back(f.address());
  return out;
}

std::string FrameText(const void* address) {
  boost::stacktrace::frame f(address);
  std::string name = f.name();
  if (name.empty()) name = "unknown";
  std::string file = f.source_file();
  if (file.empty()) file = "unknown";
  return "\t\t" + name + "\n\t" + file + ":" + std::to_string(f.source_line()) + "\n";
}

}  // namespace kelvane::exception
