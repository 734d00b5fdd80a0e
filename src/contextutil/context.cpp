/*
 * Reads a context's data, falling back to one shared empty record when it has none.
 */
#include "contextutil/context.h"

namespace kelvane::contextutil {

const contextData& GetData(const Context& ctx) {
  static const contextData empty;
  return ctx.data_ ? *ctx.data_ : empty;
}

}  // namespace kelvane::contextutil
