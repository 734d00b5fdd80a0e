// For hosts other than the plug-in, which does not select it: the request context of log lines
// (context.h).
#include "runtime/logger/hosts/context.h"

namespace kelvane::context {

const contextData& GetData(const Context& ctx) {
  static const contextData empty;
  return ctx.data_ ? *ctx.data_ : empty;
}

}  // namespace kelvane::context
