/*
 * Looks up a context's identifiers, with one shared static empty record as fallback.
 */
#include "runtime/context/context.h"

namespace kelvane::context {

const contextData& GetData(const Context& ctx) {
  static const contextData empty;
  return ctx.data_ ? *ctx.data_ : empty;
}

}  // namespace kelvane::context
